/*
 * Loads, saves and clones profiles, passing file data through a stack of processor streams. Both
 * directions wrap the file with the first processor and work outwards. With processors A and B, a
 * save sends bytes through B, then A, into the file, and a load undoes A, then B. The serialiser
 * works on the outermost layer, and ClosePass then closes the layers from there inwards. The path
 * overloads open and close the file around the stream overloads. The serialiser and file system
 * are shared by all calls until a setter replaces them.
 */
#include "utility/savedata/DataIOUtility.h"

#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/data/Resources.h"
#include "engine/platform/Application.h"
#include "engine/platform/DiskFileSystem.h"
#include "utility/savedata/ProfileSerialiserException.h"

#include <algorithm>
#include <exception>
#include <filesystem>
#include <vector>

namespace Norvale::SaveData
{
namespace
{

std::shared_ptr<IProfileSerialiser>& Serialiser()
{
    // Built on first use, so it does not depend on the order in which statics of other files are
    // set up. The reference returned lets the setter swap the pointer itself.
    static std::shared_ptr<IProfileSerialiser> serialiser = std::make_shared<EngineJsonProfileSerialiser>();
    return serialiser;
}

std::shared_ptr<Engine::IFileSystem>& Files()
{
    static std::shared_ptr<Engine::IFileSystem> files = std::make_shared<Engine::DiskFileSystem>();
    return files;
}

Engine::World& CurrentWorld()
{
    Engine::World* world = Engine::World::Current();
    if (!world) throw std::logic_error("DataIOUtility needs a running world");
    return *world;
}

bool IsSeparator(char c)
{
    return c == '/' || c == '\\';
}

std::string Join(const std::string& first, const std::string& second)
{
    if (second.empty()) return first;
    // A second part that begins with a separator replaces the first: "/data" and "/slots" give
    // "/slots", while "/data" and "slots" give "/data/slots".
    if (first.empty() || IsSeparator(second.front())) return second;
    return IsSeparator(first.back()) ? first + second : first + "/" + second;
}

// Hands the file to the chain but keeps its commit for the end: the layers close everything
// beneath them, and a chain that failed half-way must not rename a partial file into place.
class CommitLaterStream final : public Engine::OutputStream
{
public:
    explicit CommitLaterStream(std::unique_ptr<Engine::OutputStream> file) : file_(std::move(file)) {}
    void Write(std::span<const std::uint8_t> bytes) override
    {
        if (closed_) throw Engine::StreamError("write to a closed save file");
        file_->Write(bytes);
    }
    using OutputStream::Write;
    // Only marks the stream closed, which stops further writes; the real file stays open until
    // Commit.
    void Close() override { closed_ = true; }
    bool IsClosed() const override { return closed_; }
    // Does not look at closed_: with an empty processor list no layer has called Close, and the
    // file must be finished all the same.
    void Commit() { file_->Close(); }

private:
    std::unique_ptr<Engine::OutputStream> file_;
    bool closed_ = false;
};

const std::vector<Engine::AssetRef<DataProcessorBase>>& NoProcessors()
{
    // A static, so that callers can bind a reference to either this list or the block's own
    // without a copy.
    static const std::vector<Engine::AssetRef<DataProcessorBase>> none;
    return none;
}

DataProcessorBase& ProcessorAt(const std::vector<Engine::AssetRef<DataProcessorBase>>& processors,
                               std::size_t i)
{
    DataProcessorBase* processor = processors[i].Get();
    // A missing processor is an error and is not skipped, since the data would then be read or
    // written with one layer too few.
    if (!processor)
        throw std::runtime_error("DataProcessingBlock holds a missing processor at position " +
                                 std::to_string(i));
    return *processor;
}

// Innermost layer first, also after a failure; an error of a close replaces the earlier one.
template <class Stream>
void ClosePass(const std::vector<Engine::AssetRef<DataProcessorBase>>& processors,
               const std::vector<std::shared_ptr<Stream>>& stack, std::exception_ptr& error)
{
    try
    {
        // The test comes before the decrement, so three layers are visited as 2, 1, 0 and an empty
        // stack not at all. Layers are pushed in step with the processors, so index i matches in
        // both lists even when wrapping stopped early.
        for (std::size_t i = stack.size(); i-- > 0;)
            ProcessorAt(processors, i).CloseStream(*stack[i]);
    }
    catch (...)
    {
        error = std::current_exception();
    }
}

} // namespace

std::string DataIOUtility::GetStoragePath(const std::string& name, const std::string& extension,
                                          const std::string& subDirectory)
{
    std::string root = CurrentWorld().Service<Engine::Application>().PersistentDataPath().string();
    // A root of "/data", subdirectory "slots", name "a" and extension "sav" give
    // "/data/slots/a.sav".
    std::string path = Join(Join(root, subDirectory), name + "." + extension);
    std::replace(path.begin(), path.end(), '\\', '/');
    return path;
}

bool DataIOUtility::CloneProfileFromBase(const DataProfile* baseProfile, const ProfileClass& cls,
                                         DataProfile*& profile)
{
    // Cleared first, so the caller sees null after any failure.
    profile = nullptr;
    const ProfileClass* baseClass = baseProfile ? ProfileClass::Of(*baseProfile) : nullptr;
    // Tests the object's actual class, not the pointer's static type. A null base ends up here as
    // well.
    if (!baseClass || !cls.IsAssignableFrom(*baseClass))
    {
        Engine::Log::Error(
            "DataIOUtility is unable to clone the base profile '{0}' for use as type '{1}' as they are "
            "non-compatible",
            baseProfile ? baseProfile->DisplayText() : std::string("null"), cls.shortName);
        return false;
    }
    profile = CurrentWorld().Service<Engine::Resources>().Instantiate(*baseProfile);
    return profile != nullptr;
}

DataProfile* DataIOUtility::LoadProfile(const std::string& filePath, const ProfileClass& cls,
                                        const DataProcessingBlock* processingBlock)
{
    // Outside the try: if opening fails there is no file to close, and the not-found errors go
    // straight to LoadIfPresent.
    std::shared_ptr<Engine::InputStream> file = FileSystem().OpenRead(filePath);
    try
    {
        DataProfile* profile = LoadProfile(file, cls, processingBlock);
        file->Close();
        return profile;
    }
    catch (...)
    {
        file->Close();
        throw;
    }
}

DataProfile* DataIOUtility::LoadProfile(std::shared_ptr<Engine::InputStream> input, const ProfileClass& cls,
                                        const DataProcessingBlock* processingBlock)
{
    Engine::Resources& resources = CurrentWorld().Service<Engine::Resources>();
    DataProfile* profile = cls.createIn ? cls.createIn(resources) : nullptr;
    // A class without a creator gives null and no exception, before anything is read.
    if (!profile) return nullptr;
    const auto& processors = processingBlock ? processingBlock->processors : NoProcessors();
    std::vector<std::shared_ptr<Engine::InputStream>> stack;
    std::exception_ptr error;
    try
    {
        for (std::size_t i = 0; i < processors.size(); ++i)
        {
            input = ProcessorAt(processors, i).LoadData(input);
            stack.push_back(input);
        }
        if (!ProfileSerialiser().DeserialiseProfile(*input, *profile))
            throw ProfileSerialiserException(Engine::Log::Format(
                "Unable to deserialise data for profile of type '{0}' via the serialiser interface '{1}'",
                cls.fullName, ProfileSerialiser().DisplayText()));
        // Inside the try, so a profile whose hook throws is destroyed like one that could not be
        // read.
        profile->ProcessPostDeserialisation();
    }
    catch (...)
    {
        error = std::current_exception();
    }
    // Closed before error is examined, because a failing close also counts as a failed load and
    // must destroy the profile.
    ClosePass(processors, stack, error);
    if (error)
    {
        resources.Destroy(profile);
        std::rethrow_exception(error);
    }
    return profile;
}

DataProfile* DataIOUtility::LoadIfPresent(const std::string& filePath, const ProfileClass& cls,
                                          const DataProcessingBlock* processingBlock)
{
    try
    {
        // Only a missing file or directory becomes null. Damaged data or a failing processor still
        // throws, so a caller can tell an absent save from an unreadable one.
        return LoadProfile(filePath, cls, processingBlock);
    }
    catch (const Engine::FileNotFoundError&)
    {
    }
    catch (const Engine::DirectoryNotFoundError&)
    {
    }
    return nullptr;
}

bool DataIOUtility::CopyOrCreate(const DataProfile* source, const ProfileClass& cls, DataProfile*& profile)
{
    profile = nullptr;
    if (source)
    {
        if (!CloneProfileFromBase(source, cls, profile)) return false;
    }
    else if (cls.createIn)
        profile = cls.createIn(CurrentWorld().Service<Engine::Resources>());
    // Run for clones and new profiles too, so they get the same hook as loaded ones.
    if (profile) profile->ProcessPostDeserialisation();
    // True does not promise a profile: with no source and no creator for the class it is still
    // null.
    return true;
}

void DataIOUtility::SaveProfile(const std::string& filePath, DataProfile& profile,
                                const DataProcessingBlock* processingBlock)
{
    std::filesystem::path path(filePath);
    // A bare file name such as "a.sav" has no parent, so there is no directory to create.
    if (path.has_parent_path()) FileSystem().CreateDirectory(path.parent_path());
    // Dropped without Commit on any error: the temporary file goes, the old file stays.
    auto file = std::make_shared<CommitLaterStream>(FileSystem().OpenWrite(path));
    SaveProfile(file, profile, processingBlock);
    // Must follow the whole save: layers such as gzip write their last bytes when closed, and an
    // earlier commit would leave a truncated file.
    file->Commit();
}

void DataIOUtility::SaveProfile(std::shared_ptr<Engine::OutputStream> output, DataProfile& profile,
                                const DataProcessingBlock* processingBlock)
{
    // Runs before any layer exists, so if it throws there is nothing to close.
    profile.ProcessPreSerialisation();
    const auto& processors = processingBlock ? processingBlock->processors : NoProcessors();
    std::vector<std::shared_ptr<Engine::OutputStream>> stack;
    std::exception_ptr error;
    try
    {
        for (std::size_t i = 0; i < processors.size(); ++i)
        {
            output = ProcessorAt(processors, i).SaveData(output);
            stack.push_back(output);
        }
        if (!ProfileSerialiser().SerialiseProfile(*output, profile))
            throw ProfileSerialiserException(
                Engine::Log::Format("Unable to serialise the data '{0}' via the serialiser interface '{1}'",
                                    profile.DisplayText(), ProfileSerialiser().DisplayText()));
    }
    catch (...)
    {
        error = std::current_exception();
    }
    // A layer that fails while writing its last bytes sets error here, which keeps the path
    // overload from reaching Commit.
    ClosePass(processors, stack, error);
    if (error) std::rethrow_exception(error);
}

IProfileSerialiser& DataIOUtility::ProfileSerialiser()
{
    return *Serialiser();
}

void DataIOUtility::SetProfileSerialiser(std::shared_ptr<IProfileSerialiser> serialiser)
{
    // Null puts the default JSON serialiser back, so ProfileSerialiser always has an object to
    // dereference.
    Serialiser() = serialiser ? std::move(serialiser) : std::make_shared<EngineJsonProfileSerialiser>();
}

Engine::IFileSystem& DataIOUtility::FileSystem()
{
    return *Files();
}

void DataIOUtility::SetFileSystem(std::shared_ptr<Engine::IFileSystem> files)
{
    // As with the serialiser, null restores the default, here the disk.
    Files() = files ? std::move(files) : std::make_shared<Engine::DiskFileSystem>();
}

} // namespace Norvale::SaveData
