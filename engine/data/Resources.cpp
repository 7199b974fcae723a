#include "engine/data/Resources.h"

#include "engine/data/AssetText.h"
#include "engine/data/FieldReader.h"
#include "engine/data/Json.h"

#include <algorithm>
#include <bit>
#include <cerrno>
#include <cstdint>
#include <cstring>
#include <fcntl.h>
#include <fmt/format.h>
#include <sys/stat.h>
#include <unistd.h>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace Engine
{

using nlohmann::ordered_json;

namespace
{

struct Extension
{
    const char* text;
    unsigned kind;
};
// Searched in this order for a resource path.
constexpr Extension kExtensions[] = {{".asset", 1}, {".template", 2}, {".bytes", 4},
                                     {".txt", 4},   {".tsv", 4},      {".json", 4}};

} // namespace

// Every asset load asks. A path of up to 62 bytes (the usual one) is looked at as bit masks of its
// slashes, dots and forbidden bytes, sixteen bytes at a time: a part starts at 0 and after each
// slash, and ends at a slash or at the end, and no part may be empty, "." or "..".
bool Detail::PlainContentPath(std::string_view path)
{
    const std::size_t size = path.size();
    if (size == 0) return false;
#if defined(__SSE2__)
    if (size <= 62)
    {
        alignas(16) char padded[64] = {};
        std::memcpy(padded, path.data(), size);
        std::uint64_t slashes = 0, dots = 0, forbidden = 0;
        const __m128i slash = _mm_set1_epi8('/');
        const __m128i dot = _mm_set1_epi8('.');
        const __m128i backslash = _mm_set1_epi8('\\');
        const __m128i nul = _mm_setzero_si128();
        for (int chunk = 0; chunk < 4; ++chunk)
        {
            const __m128i bytes = _mm_load_si128(reinterpret_cast<const __m128i*>(padded) + chunk);
            const int shift = chunk * 16;
            auto mask = [&](__m128i m)
            { return std::uint64_t(std::uint16_t(_mm_movemask_epi8(m))) << shift; };
            slashes |= mask(_mm_cmpeq_epi8(bytes, slash));
            dots |= mask(_mm_cmpeq_epi8(bytes, dot));
            forbidden |= mask(_mm_or_si128(_mm_cmpeq_epi8(bytes, backslash), _mm_cmpeq_epi8(bytes, nul)));
        }
        const std::uint64_t inside = (std::uint64_t(1) << size) - 1;
        const std::uint64_t ends = slashes | (std::uint64_t(1) << size);      // where parts end
        const std::uint64_t starts = ((slashes << 1) | 1) & inside;           // where parts start
        const std::uint64_t bad = (forbidden & inside) | (starts & ends) |    // an empty part
                                  (std::uint64_t(1) << size & slashes << 1) | // a last part empty
                                  (starts & dots & ends >> 1) |               // "."
                                  (starts & dots & dots >> 1 & ends >> 2);    // ".."
        return bad == 0;
    }
#endif
    const char* const begin = path.data();
    for (std::size_t start = 0;;)
    {
        std::size_t end = start;
        while (end < size && begin[end] != '/')
        {
            if (begin[end] == '\\' || begin[end] == '\0') return false;
            ++end;
        }
        const std::size_t length = end - start;
        if (length == 0 || (length <= 2 && begin[start] == '.' && (length == 1 || begin[start + 1] == '.')))
            return false;
        if (end == size) return true;
        start = end + 1;
    }
}

namespace
{

// A path from data: relative, inside the content folder, with forward slashes.
bool CheckedRelative(std::string_view path, std::string& normal, std::string& error)
{
    if (Detail::PlainContentPath(path))
    {
        normal.assign(path);
        return true;
    }
    if (path.empty())
    {
        error = "empty path";
        return false;
    }
    if (path.find('\\') != std::string_view::npos || path.find('\0') != std::string_view::npos)
    {
        error = fmt::format("path '{}' may not hold backslashes or NUL characters", path);
        return false;
    }
    std::filesystem::path p(path);
    if (p.is_absolute() || p.has_root_name())
    {
        error = fmt::format("path '{}' must be relative to the content folder", path);
        return false;
    }
    for (const auto& part : p)
        if (part == "..")
        {
            error = fmt::format("path '{}' may not leave the content folder", path);
            return false;
        }
    normal = p.lexically_normal().generic_string();
    return true;
}

// The file name's extension and stem as std::filesystem reads them ("a/.b" has no extension),
// found without building a path: every asset load asks.
std::string_view FileNameOf(std::string_view path)
{
    const void* slash = path.empty() ? nullptr : ::memrchr(path.data(), '/', path.size());
    return slash ? path.substr(static_cast<std::size_t>(static_cast<const char*>(slash) - path.data()) + 1)
                 : path;
}

std::size_t ExtensionStart(std::string_view name)
{
    if (name.empty() || name == "." || name == "..") return std::string_view::npos;
    const void* dot = ::memrchr(name.data(), '.', name.size());
    return dot && dot != name.data() ? static_cast<std::size_t>(static_cast<const char*>(dot) - name.data())
                                     : std::string_view::npos;
}

std::string_view ExtensionOf(std::string_view path)
{
    const std::string_view name = FileNameOf(path);
    const std::size_t dot = ExtensionStart(name);
    return dot == std::string_view::npos ? std::string_view() : name.substr(dot);
}

std::string StemOf(std::string_view path)
{
    const std::string_view name = FileNameOf(path);
    return std::string(name.substr(0, ExtensionStart(name)));
}

bool IsRegularFile(const char* full)
{
    struct stat status;
    return ::stat(full, &status) == 0 && S_ISREG(status.st_mode);
}

enum class FileRead
{
    read,
    notRegular,
    failed
};

// A regular file's bytes, read at its size in one go (a large scene is not copied through a
// growing buffer) into room(size). Opened without blocking, so a pipe under the content folder is
// answered as not a file instead of waiting for a writer.
template <class Room> FileRead ReadRegularFile(const char* full, Room room)
{
    const int fd = ::open(full, O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0)
        return errno == ENOENT || errno == ENOTDIR || !IsRegularFile(full) ? FileRead::notRegular
                                                                           : FileRead::failed;
    struct stat status;
    FileRead result = FileRead::failed;
    if (::fstat(fd, &status) == 0)
    {
        if (!S_ISREG(status.st_mode))
            result = FileRead::notRegular;
        else
        {
            const auto size = static_cast<std::size_t>(status.st_size);
            char* const text = room(size);
            std::size_t got = 0;
            while (got < size)
            {
                const ssize_t n = ::read(fd, text + got, size - got);
                if (n < 0 && errno == EINTR) continue;
                if (n <= 0) break;
                got += static_cast<std::size_t>(n);
            }
            if (got == size) result = FileRead::read;
        }
    }
    ::close(fd);
    return result;
}

} // namespace

Asset* Detail::LoadAssetFile(Resources& resources, std::string_view contentPath, std::string* error)
{
    return resources.LoadFile(contentPath, error);
}

Resources::Resources(World& world) : world_(world)
{
    world_.AddSystem(this);
}

Resources::~Resources()
{
    world_.RemoveSystem(this);
    if (!quit_) DisableAll();
}

void Resources::DisableAll()
{
    // A disable handler may destroy other assets: walk a copy and skip the dead.
    std::vector<Asset*> assets;
    for (const auto& a : owned_)
        assets.push_back(a.get());
    for (Asset* a : assets)
        if (!a->IsDead()) Disable(a);
}

void Resources::SetContentRoot(std::filesystem::path root)
{
    root_ = std::move(root);
    rootText_ = root_.string();
    if (!rootText_.empty() && rootText_.back() != '/') rootText_ += '/';
}

Resources::FullPath::FullPath(const Resources& resources, std::string_view normal)
{
    const std::string_view root = resources.rootText_;
    const std::size_t size = root.size() + normal.size();
    if (size < sizeof small_)
    {
        std::memcpy(small_, root.data(), root.size());
        std::memcpy(small_ + root.size(), normal.data(), normal.size());
        small_[size] = '\0';
        text_ = small_;
        return;
    }
    large_.reserve(size);
    large_.append(root).append(normal);
    text_ = large_.c_str();
}

bool Resources::OpenContentPack(const std::filesystem::path& file, std::string& error)
{
    std::shared_ptr<const ContentPack> pack = ContentPack::Open(file, error);
    if (!pack) return false;
    pack_ = std::move(pack);
    return true;
}

void Resources::Mount(std::string name, std::shared_ptr<const MountedFiles> files)
{
    for (auto& [n, f] : mounts_)
        if (n == name)
        {
            f = std::move(files);
            return;
        }
    mounts_.emplace_back(std::move(name), std::move(files));
}

bool Resources::IsMounted(const std::string& name) const
{
    for (const auto& [n, f] : mounts_)
        if (n == name) return true;
    return false;
}

const std::string* Resources::FindMounted(const std::string& normal) const
{
    for (const auto& [n, files] : mounts_)
        if (auto it = files->find(normal); it != files->end()) return &it->second;
    return nullptr;
}

bool Resources::ReadContentText(std::string_view contentPath, std::string& text, std::string& error) const
{
    std::string normal;
    return CheckedRelative(contentPath, normal, error) && ReadNormalText(normal, text, error);
}

bool Resources::ReadContentText(std::string_view contentPath, ContentText& text, std::string& error) const
{
    std::string normal;
    return CheckedRelative(contentPath, normal, error) && ReadNormalText(normal, text, error);
}

char* Resources::ContentText::Room(std::size_t size)
{
    // Left uninitialised: the file's bytes fill it. A buffer used again grows only, to a power of
    // two from 16 KB, so a load's files of growing sizes do not each make a new one.
    if (!data_ || capacity_ < size)
    {
        std::size_t capacity = std::max<std::size_t>(capacity_, 16 * 1024);
        while (capacity < size)
            capacity *= 2;
        data_.reset(new char[capacity]);
        capacity_ = capacity;
    }
    pack_.reset();
    text_ = data_.get();
    size_ = size;
    return data_.get();
}

void Resources::ContentText::Borrow(std::string_view bytes, std::shared_ptr<const ContentPack> pack)
{
    pack_ = std::move(pack);
    text_ = bytes.data();
    size_ = bytes.size();
}

bool Resources::ReadNormalText(const std::string& normal, std::string& text, std::string& error,
                               std::optional<std::size_t> hash) const
{
    return ReadNormal(
        normal,
        [&text](std::size_t size)
        {
            text.resize(size);
            return text.data();
        },
        [&text](std::string_view bytes) { text.assign(bytes); }, error, hash);
}

bool Resources::ReadNormalText(const std::string& normal, ContentText& text, std::string& error,
                               std::optional<std::size_t> hash) const
{
    return ReadNormal(
        normal, [&text](std::size_t size) { return text.Room(size); },
        [&](std::string_view bytes) { text.Borrow(bytes, pack_); }, error, hash);
}

template <class Room, class TakePacked>
bool Resources::ReadNormal(const std::string& normal, Room room, TakePacked takePacked, std::string& error,
                           std::optional<std::size_t> hash) const
{
    // The content folder's own file first (from the pack, or one open, fstat and read), a mounted
    // one where it has none.
    if (pack_)
    {
        if (const std::optional<std::string_view> bytes =
                hash ? pack_->Find(normal, *hash) : pack_->Find(normal))
        {
            takePacked(*bytes);
            return true;
        }
    }
    else if (!root_.empty())
        switch (ReadRegularFile(FullPath(*this, normal).c_str(), room))
        {
        case FileRead::read:
            return true;
        case FileRead::failed:
            error = fmt::format("file '{}' could not be read", normal);
            return false;
        case FileRead::notRegular:
            break;
        }
    if (const std::string* mounted = FindMounted(normal))
    {
        if (!mounted->empty())
            std::memcpy(room(mounted->size()), mounted->data(), mounted->size());
        else
            room(0);
        return true;
    }
    if (root_.empty())
        error = fmt::format("file '{}' cannot be read: no content folder is set", normal);
    else
        error = fmt::format("file '{}' not found in the content folder {}", normal, root_.string());
    return false;
}

bool Resources::HasContentFile(std::string_view contentPath) const
{
    std::string normal, error;
    if (!CheckedRelative(contentPath, normal, error)) return false;
    return (pack_ ? pack_->Find(normal).has_value()
                  : !root_.empty() && IsRegularFile(FullPath(*this, normal).c_str())) ||
           FindMounted(normal);
}

Asset* Resources::Find(std::string_view resourcePath, unsigned kinds, bool (*fits)(Asset*))
{
    if (quit_)
    {
        Log::Error("Resources: load of '{0}' refused: the application is quitting", resourcePath);
        return nullptr;
    }
    std::string normal, error;
    if (!CheckedRelative(resourcePath, normal, error))
    {
        Log::Warning("Resources: {0}", error);
        return nullptr;
    }
    for (const Extension& ext : kExtensions)
    {
        if (!(ext.kind & kinds)) continue;
        std::string contentPath = "Resources/" + normal + ext.text;
        const std::size_t hash = AssetPathIndex::Hash(contentPath);
        Asset* asset = byPath_.Find(contentPath, hash);
        if (!asset)
        {
            if ((pack_ ? !pack_->Find(contentPath, hash)
                       : root_.empty() || !IsRegularFile(FullPath(*this, contentPath).c_str())) &&
                !FindMounted(contentPath))
                continue; // plain missing: nothing to say
            ContentProblems problems;
            asset = Read(contentPath, hash, problems);
            if (!asset)
            {
                Log::Warning("Resources: '{0}' cannot be loaded:\n{1}", resourcePath, problems.Text());
                continue;
            }
        }
        if (fits(asset)) return asset;
    }
    return nullptr;
}

Asset* Resources::LoadFile(std::string_view contentPath, std::string* error)
{
    ContentProblems problems;
    Asset* asset = LoadFile(contentPath, problems);
    if (!asset && error)
        *error = problems.size() == 1 && problems.list()[0].object.empty() && problems.list()[0].field.empty()
                     ? problems.list()[0].message
                     : fmt::format("asset '{}' cannot be read:\n{}", contentPath, problems.Text());
    return asset;
}

Asset* Resources::LoadFile(std::string_view contentPath, ContentProblems& problems)
{
    std::string normal, message;
    if (quit_)
    {
        problems.Add({std::string(contentPath),
                      {},
                      {},
                      {},
                      fmt::format("asset '{}' not loaded: the application is quitting", contentPath)});
        return nullptr;
    }
    // Every kept path is plain (a file name at the end, no empty, "." or ".." part), so a path found
    // as it stands is its own normal form and needs no check. Otherwise a plain path is its own
    // normal form too, and a new one is read without building one.
    const std::size_t hash = AssetPathIndex::Hash(contentPath);
    // A new asset's file is looked up in the pack next: its slot is fetched meanwhile.
    if (pack_) pack_->Prefetch(hash);
    if (Asset* kept = byPath_.Find(contentPath, hash)) return kept;
    if (Detail::PlainContentPath(contentPath)) return Read(std::string(contentPath), hash, problems);
    if (!CheckedRelative(contentPath, normal, message))
    {
        problems.Add({std::string(contentPath), {}, {}, {}, message});
        return nullptr;
    }
    const std::size_t normalHash = AssetPathIndex::Hash(normal);
    if (Asset* kept = byPath_.Find(normal, normalHash)) return kept;
    return Read(std::move(normal), normalHash, problems);
}

Asset* Resources::Read(std::string contentPath, std::size_t hash, ContentProblems& problems)
{
    auto fail = [&](std::string message) -> Asset*
    {
        problems.Add({contentPath, {}, {}, {}, std::move(message)});
        return nullptr;
    };
    const std::string_view extension = ExtensionOf(contentPath);
    unsigned kind = 0;
    for (const Extension& ext : kExtensions)
        if (extension == ext.text) kind = ext.kind;
    if (kind == 0)
        return fail(fmt::format(
            "asset '{}' is of no known kind (.asset, .template, .bytes, .txt, .tsv, .json)", contentPath));
    // Text files keep their text; the others are only read through, from a buffer not cleared first
    // and kept for the next read at the same depth: an asset read while this one is (one it refers
    // to) reads through the next buffer.
    std::string text, error;
    if (readBuffers_.size() <= readDepth_) readBuffers_.push_back(std::make_unique<ContentText>());
    ContentText& buffer = *readBuffers_[readDepth_];
    struct Depth
    {
        std::size_t& depth;
        ~Depth() { --depth; }
    } depth{++readDepth_};
    // A packed text file is viewed where it lies (the asset keeps a share of the pack).
    std::optional<std::string_view> packedText;
    if (kind == kTextFile ? !ReadNormal(
                                contentPath,
                                [&text](std::size_t size)
                                {
                                    text.resize(size);
                                    return text.data();
                                },
                                [&packedText](std::string_view bytes) { packedText = bytes; }, error, hash)
                          : !ReadNormalText(contentPath, buffer, error, hash))
        return fail(fmt::format("asset '{}' not found", contentPath));
    const std::string_view content =
        kind == kTextFile ? (packedText ? *packedText : std::string_view(text)) : buffer.view();
    if (kind == kAssetFile) Json::Detail::JsonTextParser::Prefetch(content, 4096);
    if (kind == kAssetFile && Detail::AssetTextReadingState().enabled)
    {
        // The usual file of a plain type, read in one pass; nothing else saw it, so it is kept
        // only once it read cleanly.
        ContentProblems unreported;
        FieldReadContext ctx;
        ctx.problems = &unreported;
        ctx.resources = this;
        const AssetTypeRegistration* plainType = nullptr;
        if (std::shared_ptr<Asset> made = ReadPlainAssetText(content, *assetTypes_, plainType, ctx))
        {
            Asset* asset = Keep(std::move(made), std::move(contentPath), hash, plainType);
            if (auto* taken = Detail::AssetTextReadingState().taken) taken->push_back(asset->path());
            Enable(asset);
            return asset;
        }
    }

    std::unique_ptr<Asset> made;
    const AssetTypeRegistration* type = nullptr;
    ordered_json document;
    // Most asset files are read straight from their text, without a document; anything else is
    // read as a document, which also says what is wrong with a file.
    constexpr std::size_t kMaxMembers = 64;
    TextMember members[kMaxMembers];
    std::size_t memberCount = 0;
    std::string straightType;
    bool straightFields = false;
    const bool straight =
        kind == kAssetFile && Detail::AssetTextReadingState().enabled &&
        SplitAssetText(content, straightType, straightFields, members, kMaxMembers, memberCount) &&
        (type = assetTypes_->Find(straightType)) != nullptr;
    // A template whose text passes the checks below is kept as its text, read straight when first
    // instanced.
    const bool templateText = kind == kTemplateFile && TemplateAsset::TakesText(content);
    if (kind != kTextFile && !straight && !templateText)
    {
        try
        {
            document = Json::Detail::ParseText(content);
        }
        catch (const Json::JsonError& e)
        {
            return fail(e.what());
        }
        if (!document.is_object())
            return fail(fmt::format("expected a JSON object, got {}", Json::Detail::TypeName(document)));
    }
    if (straight)
        made = type->create();
    else if (kind == kTextFile)
        made = packedText ? std::make_unique<TextAsset>(*packedText, pack_)
                          : std::make_unique<TextAsset>(std::move(text));
    else if (templateText)
        made = TemplateAsset::FromText(std::string(content));
    else if (kind == kTemplateFile)
    {
        auto objects = document.find("objects");
        if (objects == document.end() || !objects->is_array() || objects->size() != 1)
            return fail("a template needs \"objects\" with exactly one root object");
        made = std::make_unique<TemplateAsset>(std::move(document));
    }
    else
    {
        for (const auto& [key, value] : document.items())
            if (key != "type" && key != "fields")
                return fail(
                    fmt::format("unknown member '{}' (an asset file has \"type\" and \"fields\")", key));
        auto typeIt = document.find("type");
        if (typeIt == document.end() || !typeIt->is_string())
            return fail("an asset file needs a \"type\" naming a registered asset type");
        const std::string& typeName = typeIt->get_ref<const std::string&>();
        type = assetTypes_->Find(typeName);
        if (!type) return fail(fmt::format("unknown asset type '{}'", typeName));
        made = type->create();
    }

    // Known before its fields are read, so assets that refer to each other meet the same instance.
    Asset* asset = Keep(std::move(made), contentPath, hash, type);
    auto drop = [&]() -> Asset*
    {
        asset->MarkDead();
        byPath_.Erase(contentPath);
        std::erase_if(owned_, [asset](const auto& p) { return p.get() == asset; });
        return nullptr;
    };

    if (type)
    {
        auto context = [&](ContentProblems& into)
        {
            FieldReadContext ctx;
            ctx.problems = &into;
            ctx.where.file = contentPath;
            ctx.resources = this;
            return ctx;
        };
        if (straight)
        {
            // A text the straight read does not take cleanly is read again as a document, which
            // reports its problems as it always did; the instance stays the one others may hold.
            ContentProblems unreported;
            FieldReadContext ctx = context(unreported);
            ctx.fromText = true;
            ctx.textMembers = members;
            ctx.textMemberCount = memberCount;
            static const ordered_json kNoDocument;
            // Left out, the fields keep the constructor's values unchecked, as a document's do.
            if (straightFields)
                type->readFields(*asset, kNoDocument, ctx);
            else
                ctx.textTaken = true;
            if (ctx.textTaken && unreported.empty())
            {
                if (auto* taken = Detail::AssetTextReadingState().taken) taken->push_back(contentPath);
                Enable(asset);
                return asset;
            }
            type->copyFields(*type->create(), *asset); // back to the constructor's values
            try
            {
                document = Json::Detail::ParseText(content);
            }
            catch (const Json::JsonError& e)
            {
                problems.Add({contentPath, {}, {}, {}, e.what()});
                return drop();
            }
        }
        std::size_t before = problems.total();
        FieldReadContext ctx = context(problems);
        if (auto fields = document.find("fields"); fields != document.end())
            type->readFields(*asset, *fields, ctx);
        if (problems.total() != before) return drop();
    }
    Enable(asset);
    return asset;
}

Asset* Resources::Keep(std::shared_ptr<Asset> made, std::string contentPath, std::size_t hash,
                       const AssetTypeRegistration* type)
{
    Asset* asset = made.get();
    asset->name_ = StemOf(contentPath);
    asset->path_ = std::move(contentPath);
    if (type)
        asset->registeredTypeName_ = &type->name;
    else
        asset->typeName_ = DemangledName(typeid(*asset));
    owned_.push_back(std::move(made));
    byPath_.Enter(asset, hash);
    return asset;
}

Asset* Resources::Adopt(std::unique_ptr<Asset> asset, const std::type_info& type)
{
    if (quit_)
    {
        Log::Error("Resources: creating an asset of type {0} refused: the application is quitting",
                   DemangledName(type));
        return nullptr;
    }
    if (const AssetTypeRegistration* registration = assetTypes_->Find(type))
        asset->registeredTypeName_ = &registration->name;
    else
        asset->typeName_ = DemangledName(type);
    Asset* raw = asset.get();
    owned_.push_back(std::move(asset));
    Enable(raw);
    return raw;
}

std::unique_ptr<Asset> Resources::CopyOf(const Asset& original, const std::type_info& type)
{
    const AssetTypeRegistration* registration = assetTypes_->Find(type);
    if (!registration) return nullptr;
    std::unique_ptr<Asset> copy = registration->create();
    registration->copyFields(original, *copy);
    return copy;
}

void Resources::Enable(Asset* asset)
{
    asset->enabled_ = true;
    try
    {
        asset->OnEnable();
    }
    catch (...)
    {
        Log::Exception(std::current_exception(), "OnEnable of asset '" + asset->name() + "'");
    }
}

void Resources::Disable(Asset* asset)
{
    if (!asset->enabled_) return;
    asset->enabled_ = false;
    try
    {
        asset->OnDisable();
    }
    catch (...)
    {
        Log::Exception(std::current_exception(), "OnDisable of asset '" + asset->name() + "'");
    }
}

void Resources::Destroy(Asset* asset)
{
    auto it = std::find_if(owned_.begin(), owned_.end(), [asset](const auto& p) { return p.get() == asset; });
    if (!asset || it == owned_.end() || asset->IsDead()) return;
    asset->MarkDead();
    byPath_.Erase(asset->path_, asset);
    Disable(asset);
    // Freed in the next main-thread work step: the caller (perhaps the asset itself) may still be
    // running on it.
    std::shared_ptr<Asset> dying = std::move(*it);
    owned_.erase(it);
    world_.mainThread().Post([dying] {});
}

void Resources::OnQuit()
{
    quit_ = true;
    DisableAll();
}

} // namespace Engine
