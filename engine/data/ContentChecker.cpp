/*
 * Gathers the problems of a content folder: registration mistakes first, then the build list, then
 * each scene, template and asset file in path order, and the folder hooks last. Each Run makes its
 * own World, so the objects built for the hooks do not outlast it. A file goes through its reader
 * first, and file hooks see it only if the reader gave something back. Scenes reach the hooks
 * through a load that is refused on purpose, templates through a detached build that is destroyed
 * afterwards.
 */
#include "engine/data/ContentChecker.h"

#include "engine/core/World.h"
#include "engine/data/BuildList.h"
#include "engine/data/Resources.h"
#include "engine/data/SceneReader.h"

#include <algorithm>
#include <fmt/format.h>

namespace Engine
{

namespace
{

// Stands in the file field for problems that belong to no content file.
const char* kRegistrations = "<registrations>";

// Builds a read scene for the checks and refuses it at the bind step, so nothing of it wakes.
class CheckedSceneSource : public SceneSource
{
public:
    CheckedSceneSource(std::string name, std::unique_ptr<PreparedScene> prepared,
                       std::function<void(Scene&)> checks)
        : name_(std::move(name)), prepared_(std::move(prepared)), checks_(std::move(checks))
    {
    }
    std::string Name() const override { return name_; }
    void Build(World& world, Scene&) override { prepared_->Build(world, nullptr); }
    // The objects exist by this step, so the checks can look at them; returning false then refuses
    // the scene. The error text goes to the world and is not added as a content problem.
    bool Bind(World&, Scene& scene, std::string& error) override
    {
        checks_(scene);
        error = "built for the content check only";
        return false;
    }

private:
    std::string name_;
    std::unique_ptr<PreparedScene> prepared_;
    std::function<void(Scene&)> checks_;
};

} // namespace

ContentChecker::ContentChecker(std::filesystem::path contentRoot) : root_(std::move(contentRoot)) {}

void ContentChecker::AddFileCheck(std::string name, FileCheck check)
{
    fileChecks_.push_back({std::move(name), std::move(check)});
}

void ContentChecker::AddFolderCheck(std::string name, FolderCheck check)
{
    folderChecks_.push_back({std::move(name), std::move(check)});
}

ContentProblems ContentChecker::Run()
{
    ContentProblems problems;
    // Starts from zero so that a second Run does not add to the first one's count.
    filesChecked_ = 0;
    World world;
    Resources& resources = world.Service<Resources>();
    resources.SetContentRoot(root_);

    // Mistakes noted during static registration are brought into the report here. Asset types come
    // from the global registry even when another component registry was set.
    for (const std::string& e : components_->errors())
        problems.Add({kRegistrations, {}, {}, {}, e});
    for (const std::string& e : AssetTypeRegistry::Global().errors())
        problems.Add({kRegistrations, {}, {}, {}, e});

    // An empty result has already reported its own problems. Here each entry's file is looked at
    // by name alone, and a wrong extension is reported without also asking whether the file
    // exists.
    if (std::optional<BuildList> list = BuildList::Read(resources, problems))
        for (std::size_t i = 0; i < list->scenes().size(); ++i)
        {
            const BuildList::Entry& e = list->scenes()[i];
            std::string field = fmt::format("scenes[{}].file", i);
            if (std::filesystem::path(e.file).extension() != ".scene")
                problems.Add(
                    {BuildList::kFile, {}, {}, field, fmt::format("'{}' is not a .scene file", e.file)});
            else if (!resources.HasContentFile(e.file))
                problems.Add({BuildList::kFile,
                              {},
                              {},
                              field,
                              fmt::format("scene '{}' names '{}', which is not in the content folder", e.name,
                                          e.file)});
        }

    std::vector<std::string> files;
    std::error_code ec;
    // The error-code forms keep an unreadable folder from throwing: the walk ends, the problem is
    // added below, and files found until then are still checked. Paths are kept relative with
    // forward slashes, the form the build list uses.
    for (auto it = std::filesystem::recursive_directory_iterator(root_, ec);
         !ec && it != std::filesystem::recursive_directory_iterator(); it.increment(ec))
        if (it->is_regular_file(ec))
            files.push_back(std::filesystem::relative(it->path(), root_, ec).generic_string());
    if (ec) problems.Add({root_.string(), {}, {}, {}, "the content folder cannot be read: " + ec.message()});
    // Directory order is unspecified, so sorting keeps the report in the same order from run to
    // run.
    std::sort(files.begin(), files.end());

    // The try sits inside the loop, so a hook that throws costs only its own result and the
    // remaining hooks still see the file.
    auto runChecks = [&](const CheckedFile& file)
    {
        for (const auto& c : fileChecks_)
            try
            {
                c.check(world, file, problems);
            }
            catch (const std::exception& e)
            {
                problems.Add({file.path, {}, {}, {}, fmt::format("check '{}' failed: {}", c.name, e.what())});
            }
    };

    for (const std::string& path : files)
    {
        std::string extension = std::filesystem::path(path).extension().string();
        if (extension == ".scene" || extension == ".template")
        {
            // Counted before reading, so a file that cannot be read is included.
            ++filesChecked_;
            std::string text, error;
            if (!resources.ReadContentText(path, text, error))
            {
                problems.Add({path, {}, {}, {}, error});
                continue;
            }
            SceneReadOptions options;
            options.components = components_;
            options.resources = &resources;
            options.isTemplate = extension == ".template";
            std::unique_ptr<PreparedScene> scene = SceneReader::Read(text, path, options, problems);
            // Reading alone finds the file's own problems; building is needed only to give hooks
            // something to look at.
            if (!scene || fileChecks_.empty()) continue;
            // Ownership moves into the scene source below, but the prepared scene stays at the
            // same address, so this pointer still serves the hooks.
            const PreparedScene* prepared = scene.get();
            if (options.isTemplate)
            {
                // The first object built is taken as the template's root. It is destroyed right
                // after the hooks, which must not keep pointers to it.
                GameObject* root = world.BuildDetached(
                    [&](World& w, GameObject* parent) { return scene->Build(w, parent).front(); }, nullptr);
                runChecks({CheckedFile::Kind::Template, path, prepared, nullptr, root, nullptr});
                world.Destroy(root);
            }
            else
            {
                std::string name = std::filesystem::path(path).stem().string();
                world.LoadScene(std::make_unique<CheckedSceneSource>(
                    name, std::move(scene),
                    [&, prepared](Scene& built) {
                        runChecks({CheckedFile::Kind::Scene, path, prepared, &built, nullptr, nullptr});
                    }));
                // The checks run inside this call. It has to come before the next file, because
                // the lambda refers to this iteration's path.
                world.Frame(0); // its load step
            }
        }
        else if (extension == ".asset")
        {
            ++filesChecked_;
            // A null asset skips the hooks; the loader was given the problem list to report to.
            if (Asset* asset = resources.LoadFile(path, problems))
                runChecks({CheckedFile::Kind::Asset, path, nullptr, nullptr, nullptr, asset});
        }
    }

    // Folder hooks run in the order they were added, once the file loop is done, so they can
    // report on what file hooks gathered.
    for (const auto& c : folderChecks_)
        try
        {
            c.check(world, problems);
        }
        catch (const std::exception& e)
        {
            problems.Add(
                {root_.string(), {}, {}, {}, fmt::format("check '{}' failed: {}", c.name, e.what())});
        }
    return problems;
}

} // namespace Engine
