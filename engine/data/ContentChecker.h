#pragma once
// Checks everything authored under a content folder without running it: the registrations, the
// build list, every scene (.scene) and template (.template) read whole as a load would read it,
// and every asset file (.asset) read as the resources service would. Each problem names its file,
// object, component and field. Later checks (the injection check, game rules) plug in as hooks:
// a file check sees each file that read cleanly, a folder check runs once at the end.
//
// A file check gets a scene or template built as a load builds it and never woken: a scene in a
// scene load of the checker's own world that is refused at its bind step once the checks have
// run (World logs the refusal), a template under no parent, destroyed after the checks. The
// prepared file is there too (object names and ids); its components belong to the built objects.

#include "engine/data/ComponentRegistry.h"
#include "engine/data/ContentProblem.h"

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

namespace Engine
{

class Asset;
class GameObject;
class PreparedScene;
class Scene;
class World;

struct CheckedFile
{
    enum class Kind
    {
        Scene,
        Template,
        Asset
    };
    Kind kind;
    std::string path;                     // relative to the content folder
    const PreparedScene* scene = nullptr; // scenes and templates, as read
    Scene* builtScene = nullptr;          // scenes: the built scene
    GameObject* builtRoot = nullptr;      // templates: the built root
    Asset* asset = nullptr;               // assets
};

class ContentChecker
{
public:
    using FileCheck = std::function<void(World& world, const CheckedFile& file, ContentProblems& problems)>;
    using FolderCheck = std::function<void(World& world, ContentProblems& problems)>;

    explicit ContentChecker(std::filesystem::path contentRoot);

    void AddFileCheck(std::string name, FileCheck check);
    void AddFolderCheck(std::string name, FolderCheck check);
    void SetComponentRegistry(const ComponentRegistry* registry) { components_ = registry; }

    ContentProblems Run();
    // Scenes, templates and assets read by the last Run.
    std::size_t filesChecked() const { return filesChecked_; }

private:
    template <class F> struct Named
    {
        std::string name;
        F check;
    };

    std::filesystem::path root_;
    const ComponentRegistry* components_ = &ComponentRegistry::Global();
    std::vector<Named<FileCheck>> fileChecks_;
    std::vector<Named<FolderCheck>> folderChecks_;
    std::size_t filesChecked_ = 0;
};

} // namespace Engine
