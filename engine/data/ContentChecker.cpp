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
const char* kRegistrations = "<registrations>";
}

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
    filesChecked_ = 0;
    World world;
    Resources& resources = world.Service<Resources>();
    resources.SetContentRoot(root_);

    for (const std::string& e : components_->errors())
        problems.Add({kRegistrations, {}, {}, {}, e});
    for (const std::string& e : AssetTypeRegistry::Global().errors())
        problems.Add({kRegistrations, {}, {}, {}, e});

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
    for (auto it = std::filesystem::recursive_directory_iterator(root_, ec);
         !ec && it != std::filesystem::recursive_directory_iterator(); it.increment(ec))
        if (it->is_regular_file(ec))
            files.push_back(std::filesystem::relative(it->path(), root_, ec).generic_string());
    if (ec) problems.Add({root_.string(), {}, {}, {}, "the content folder cannot be read: " + ec.message()});
    std::sort(files.begin(), files.end());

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
            if (auto scene = SceneReader::Read(text, path, options, problems))
                runChecks({options.isTemplate ? CheckedFile::Kind::Template : CheckedFile::Kind::Scene, path,
                           scene.get(), nullptr});
        }
        else if (extension == ".asset")
        {
            ++filesChecked_;
            if (Asset* asset = resources.LoadFile(path, problems))
                runChecks({CheckedFile::Kind::Asset, path, nullptr, asset});
        }
    }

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
