#include "engine/data/Resources.h"

#include "engine/data/FieldReader.h"
#include "engine/data/Json.h"

#include <algorithm>
#include <fmt/format.h>
#include <fstream>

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

// A path from data: relative, inside the content folder, with forward slashes.
bool CheckedRelative(std::string_view path, std::string& normal, std::string& error)
{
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
    // The common case, a plain "A/B/c.ext", is already normal: checked without building a path.
    bool plain = path.front() != '/' && path.back() != '/';
    for (std::size_t start = 0; plain && start <= path.size();)
    {
        std::size_t end = std::min(path.find('/', start), path.size());
        std::string_view part = path.substr(start, end - start);
        plain = !part.empty() && part != "." && part != "..";
        start = end + 1;
    }
    if (plain)
    {
        normal.assign(path);
        return true;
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

std::string StemOf(const std::string& path)
{
    return std::filesystem::path(path).stem().string();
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
    if (!CheckedRelative(contentPath, normal, error)) return false;
    if (const std::string* mounted = FindMounted(normal);
        mounted && (root_.empty() || !std::filesystem::is_regular_file(root_ / normal)))
    {
        text = *mounted;
        return true;
    }
    if (root_.empty())
    {
        error = fmt::format("file '{}' cannot be read: no content folder is set", normal);
        return false;
    }
    std::filesystem::path full = root_ / normal;
    std::error_code ec;
    if (!std::filesystem::is_regular_file(full, ec))
    {
        error = fmt::format("file '{}' not found in the content folder {}", normal, root_.string());
        return false;
    }
    // Read at its size in one go: a large scene is not copied through a growing buffer.
    std::ifstream in(full, std::ios::binary | std::ios::ate);
    const std::streamoff size = in ? static_cast<std::streamoff>(in.tellg()) : -1;
    if (size >= 0)
    {
        text.resize(static_cast<std::size_t>(size));
        in.seekg(0);
        in.read(text.data(), size);
    }
    if (size < 0 || in.gcount() != size)
    {
        error = fmt::format("file '{}' could not be read", normal);
        return false;
    }
    return true;
}

bool Resources::HasContentFile(std::string_view contentPath) const
{
    std::string normal, error;
    std::error_code ec;
    if (!CheckedRelative(contentPath, normal, error)) return false;
    return (!root_.empty() && std::filesystem::is_regular_file(root_ / normal, ec)) || FindMounted(normal);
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
        Asset* asset = nullptr;
        if (auto it = byPath_.find(contentPath); it != byPath_.end())
            asset = it->second;
        else
        {
            std::error_code ec;
            if ((root_.empty() || !std::filesystem::is_regular_file(root_ / contentPath, ec)) &&
                !FindMounted(contentPath))
                continue; // plain missing: nothing to say
            ContentProblems problems;
            asset = Read(contentPath, problems);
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
    if (!CheckedRelative(contentPath, normal, message))
    {
        problems.Add({std::string(contentPath), {}, {}, {}, message});
        return nullptr;
    }
    if (auto it = byPath_.find(normal); it != byPath_.end()) return it->second;
    return Read(normal, problems);
}

Asset* Resources::Read(const std::string& contentPath, ContentProblems& problems)
{
    auto fail = [&](std::string message) -> Asset*
    {
        problems.Add({contentPath, {}, {}, {}, std::move(message)});
        return nullptr;
    };
    std::string extension = std::filesystem::path(contentPath).extension().string();
    unsigned kind = 0;
    for (const Extension& ext : kExtensions)
        if (extension == ext.text) kind = ext.kind;
    if (kind == 0)
        return fail(fmt::format(
            "asset '{}' is of no known kind (.asset, .template, .bytes, .txt, .tsv, .json)", contentPath));
    std::string text, error;
    if (!ReadContentText(contentPath, text, error))
        return fail(fmt::format("asset '{}' not found", contentPath));

    std::unique_ptr<Asset> made;
    const AssetTypeRegistration* type = nullptr;
    ordered_json document;
    if (kind != kTextFile)
    {
        try
        {
            document = Json::Detail::ParseText(text);
        }
        catch (const Json::JsonError& e)
        {
            return fail(e.what());
        }
        if (!document.is_object())
            return fail(fmt::format("expected a JSON object, got {}", Json::Detail::TypeName(document)));
    }
    if (kind == kTextFile)
        made = std::make_unique<TextAsset>(std::move(text));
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

    Asset* asset = made.get();
    asset->path_ = contentPath;
    asset->name_ = StemOf(contentPath);
    asset->typeName_ = type ? type->name : DemangledName(typeid(*asset));
    // Known before its fields are read, so assets that refer to each other meet the same instance.
    owned_.push_back(std::move(made));
    byPath_[contentPath] = asset;

    if (type)
    {
        std::size_t before = problems.total();
        FieldReadContext ctx;
        ctx.problems = &problems;
        ctx.where.file = contentPath;
        ctx.resources = this;
        if (auto fields = document.find("fields"); fields != document.end())
            type->readFields(*asset, *fields, ctx);
        if (problems.total() != before)
        {
            asset->MarkDead();
            byPath_.erase(contentPath);
            std::erase_if(owned_, [asset](const auto& p) { return p.get() == asset; });
            return nullptr;
        }
    }
    Enable(asset);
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
    const AssetTypeRegistration* registration = assetTypes_->Find(type);
    asset->typeName_ = registration ? registration->name : DemangledName(type);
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
    if (auto found = byPath_.find(asset->path_); found != byPath_.end() && found->second == asset)
        byPath_.erase(found);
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
