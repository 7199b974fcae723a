#pragma once
// The resources service of a world: assets read from the content folder, one shared instance per
// file for the run.
//
// - Load<T>("Norvale/EnvironmentSettings") looks under <content>/Resources for the path with one of
//   the extensions ".asset" (a settings asset or another registered asset type), ".template", and
//   the text kinds ".bytes", ".txt", ".tsv", ".json" (TextAsset), and answers the first file of a
//   kind that can be a T. It answers null for a missing asset (nothing logged), for one of another
//   type (nothing logged) and for a file that cannot be read (a warning naming the problem).
// - LoadFile("Resources/Norvale/Ads/AdsOverrides.asset") takes a path relative to the content folder
//   with its extension, as asset references do; both ways reach the same shared instance.
// - An asset gets OnEnable once read; Destroy kills it at once (handles to it go dead, OnDisable
//   runs) and the next load reads the file anew. At quit (after every scene's teardown) every live
//   asset gets OnDisable; nothing loads afterwards.
// - CreateInstance<T>() makes a run-time asset (OnEnable too); Instantiate(asset) a copy of every
//   field, named "<name>(Clone)". Both are owned here and disabled at quit like loaded ones.
// - Assets are owned by shared_ptr: SharedAsset(asset) shares one with code that holds assets that
//   way; a destroyed asset's memory lives until its last sharer lets go.

#include "engine/core/World.h"
#include "engine/data/Asset.h"
#include "engine/data/AssetPathIndex.h"
#include "engine/data/AssetTypeRegistry.h"
#include "engine/data/ContentPack.h"
#include "engine/data/ContentProblem.h"
#include "engine/data/TemplateAsset.h"
#include "engine/data/TextAsset.h"

#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <unordered_map>
#include <vector>

namespace Engine
{

namespace Detail
{
// A relative path already in its normal form, the common case of asset paths: not empty, no empty,
// "." or ".." part, no backslash or NUL.
bool PlainContentPath(std::string_view path);
} // namespace Detail

class Resources : public FrameSystem
{
public:
    explicit Resources(World& world);
    ~Resources() override;
    Resources(const Resources&) = delete;
    Resources& operator=(const Resources&) = delete;

    // The content folder (holding build.json, Scenes/, Templates/, Resources/ ...).
    void SetContentRoot(std::filesystem::path root);
    const std::filesystem::path& contentRoot() const { return root_; }
    // The content folder's files packed into one (the installed content), read from memory in place
    // of the folder: with a pack opened, the folder itself is never looked at (its path still names
    // it in error texts). False with `error` (the pack unchanged) when `file` cannot be read.
    bool OpenContentPack(const std::filesystem::path& file, std::string& error);
    const ContentPack* contentPack() const { return pack_.get(); } // null: the folder's files
    // Content files held in memory (a downloaded bundle, checked before it is mounted), found after
    // the content folder's own files: path relative to the content folder -> text. Mounting a
    // name again replaces its files.
    using MountedFiles = std::map<std::string, std::string>;
    void Mount(std::string name, std::shared_ptr<const MountedFiles> files);
    bool IsMounted(const std::string& name) const;

    template <class T = Asset> T* Load(std::string_view resourcePath);
    Asset* LoadFile(std::string_view contentPath, std::string* error = nullptr);
    // The same, with each problem of a bad file (the content checker lists them).
    Asset* LoadFile(std::string_view contentPath, ContentProblems& problems);
    template <class T> T* LoadFile(std::string_view contentPath, std::string* error = nullptr);

    template <class T> T* CreateInstance();
    template <class T> T* Instantiate(const T& original);
    void Destroy(Asset* asset);

    // A content file's text (scenes, templates, the build list); false with `error` when it cannot
    // be read. The path is relative to the content folder and may not leave it.
    bool ReadContentText(std::string_view contentPath, std::string& text, std::string& error) const;
    // A file's bytes held only while they are read through (a scene file): no buffer is cleared
    // before the file fills it, and a packed file's bytes are not copied at all (the text holds
    // the pack).
    class ContentText
    {
    public:
        std::string_view view() const { return {text_, size_}; }

    private:
        friend class Resources;
        char* Room(std::size_t size);
        void Borrow(std::string_view bytes, std::shared_ptr<const ContentPack> pack);
        std::unique_ptr<char[]> data_;
        std::size_t capacity_ = 0;
        const char* text_ = nullptr; // data_ or the pack's bytes
        std::size_t size_ = 0;
        std::shared_ptr<const ContentPack> pack_; // while text_ is in it
    };
    bool ReadContentText(std::string_view contentPath, ContentText& text, std::string& error) const;
    // A buffer to read a content file through, kept from the last one given back (a fresh one
    // while it is out), so scene loads do not each allocate room for their file.
    ContentText TakeContentBuffer() { return std::move(contentBuffer_); }
    void KeepContentBuffer(ContentText buffer) { contentBuffer_ = std::move(buffer); }
    bool HasContentFile(std::string_view contentPath) const;

    std::size_t liveCount() const { return owned_.size(); }
    void OnQuit() override;

private:
    enum Kinds : unsigned
    {
        kAssetFile = 1,
        kTemplateFile = 2,
        kTextFile = 4
    };
    template <class T> static constexpr unsigned KindsFor();

    Asset* Find(std::string_view resourcePath, unsigned kinds, bool (*fits)(Asset*));
    // `hash`: the path's AssetPathIndex::Hash.
    Asset* Read(std::string contentPath, std::size_t hash, ContentProblems& problems);
    Asset* Adopt(std::unique_ptr<Asset> asset, const std::type_info& type);
    // A file's asset, known by its path from here on, of `type` (null: one made without a
    // registration, named by its C++ type).
    Asset* Keep(std::shared_ptr<Asset> made, std::string contentPath, std::size_t hash,
                const AssetTypeRegistration* type);
    // ReadContentText of a path already checked and normal; `hash`, where the caller has it, is the
    // path's AssetPathIndex::Hash (the pack finds its files by it).
    bool ReadNormalText(const std::string& normal, std::string& text, std::string& error,
                        std::optional<std::size_t> hash = std::nullopt) const;
    bool ReadNormalText(const std::string& normal, ContentText& text, std::string& error,
                        std::optional<std::size_t> hash = std::nullopt) const;
    // A file's bytes go into room(size), a packed file's are handed to takePacked(bytes).
    template <class Room, class TakePacked>
    bool ReadNormal(const std::string& normal, Room room, TakePacked takePacked, std::string& error,
                    std::optional<std::size_t> hash) const;
    void Enable(Asset* asset);
    void Disable(Asset* asset);
    void DisableAll();
    std::unique_ptr<Asset> CopyOf(const Asset& original, const std::type_info& type);

    // A content file's full path as a C string, built on the stack when it fits: every read asks.
    class FullPath
    {
    public:
        FullPath(const Resources& resources, std::string_view normal);
        FullPath(const FullPath&) = delete;
        FullPath& operator=(const FullPath&) = delete;
        const char* c_str() const { return text_; }

    private:
        char small_[256];
        std::string large_;
        const char* text_;
    };

    World& world_;
    std::filesystem::path root_;
    std::string rootText_; // root_ as text, ending in '/' unless empty
    std::shared_ptr<const ContentPack> pack_;
    std::vector<std::pair<std::string, std::shared_ptr<const MountedFiles>>> mounts_;
    const std::string* FindMounted(const std::string& normal) const;
    const AssetTypeRegistry* assetTypes_ = &AssetTypeRegistry::Global();
    std::vector<std::shared_ptr<Asset>> owned_; // in load order; shared, see SharedAsset
    AssetPathIndex byPath_;
    // Asset and template files are read through these, one for each depth of reads in progress.
    std::vector<std::unique_ptr<ContentText>> readBuffers_;
    std::size_t readDepth_ = 0;
    ContentText contentBuffer_;
    bool quit_ = false;
};

template <class T> constexpr unsigned Resources::KindsFor()
{
    unsigned kinds = 0;
    if constexpr (!std::is_base_of_v<TemplateAsset, T> && !std::is_base_of_v<TextAsset, T>)
        kinds |= kAssetFile;
    if constexpr (std::is_base_of_v<T, TemplateAsset>) kinds |= kTemplateFile;
    if constexpr (std::is_base_of_v<T, TextAsset>) kinds |= kTextFile;
    return kinds;
}

template <class T> T* Resources::Load(std::string_view resourcePath)
{
    static_assert(std::is_base_of_v<Asset, T>);
    return static_cast<T*>(Find(resourcePath, KindsFor<T>(),
                                [](Asset* a)
                                { return typeid(*a) == typeid(T) || dynamic_cast<T*>(a) != nullptr; }));
}

template <class T> T* Resources::LoadFile(std::string_view contentPath, std::string* error)
{
    return dynamic_cast<T*>(LoadFile(contentPath, error));
}

template <class T> T* Resources::CreateInstance()
{
    static_assert(std::is_base_of_v<Asset, T>);
    return static_cast<T*>(Adopt(std::make_unique<T>(), typeid(T)));
}

template <class T> T* Resources::Instantiate(const T& original)
{
    static_assert(std::is_base_of_v<Asset, T>);
    // The copy is of the original's own type, which may derive from T.
    std::unique_ptr<Asset> copy = CopyOf(original, typeid(original));
    if (!copy && typeid(original) == typeid(T) && std::is_default_constructible_v<T>)
    {
        if constexpr (std::is_default_constructible_v<T>)
        {
            auto made = std::make_unique<T>();
            Detail::CopyFields(original, *made);
            copy = std::move(made);
        }
    }
    if (!copy)
    {
        Log::Error("Instantiate of asset '{0}' refused: its type {1} is not registered", original.name(),
                   DemangledName(typeid(original)));
        return nullptr;
    }
    copy->SetName(original.name() + "(Clone)");
    return static_cast<T*>(Adopt(std::move(copy), typeid(original)));
}

} // namespace Engine
