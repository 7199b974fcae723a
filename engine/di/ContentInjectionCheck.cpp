/*
 * Registers a file check that resolves injections against objects built in the checker's world.
 * The first scene or template checked also brings in the application-wide context, which stays in
 * that world for later files. Each file then gets its own InjectionCheck, and the errors it
 * returns become problems under that file's path.
 */
#include "engine/di/ContentInjectionCheck.h"

#include "engine/data/Resources.h"
#include "engine/data/TemplateInstancer.h"
#include "engine/di/InjectionCheck.h"

namespace Engine::DI
{
namespace
{

// The application-wide context's objects, built once into the checker's world as persistent
// objects and never woken, so every scene and template is checked against it.
struct CheckedProjectContext
{
    bool built = false;
};

void EnsureProjectContext(World& world, const std::string& contextTemplate, ContentProblems& problems)
{
    auto& state = world.Service<CheckedProjectContext>();
    if (state.built)
        return;
    // Set before loading, so a context that cannot be read is reported once and not again for
    // every later file.
    state.built = true;
    std::string error;
    auto* asset = world.Service<Resources>().LoadFile<TemplateAsset>(contextTemplate, &error);
    if (!asset)
    {
        problems.Add({contextTemplate, "", "", "", "the application-wide context cannot be read: " + error});
        return;
    }
    GameObject* root = world.BuildDetached(
        [&](World& w, GameObject* parent) { return TemplateInstancer::Build(w, *asset, parent).root; }, nullptr);
    if (!root)
        return; // its own file check reports why
    world.MarkPersistent(root);
}

void Report(const std::string& file, const std::vector<std::string>& errors, ContentProblems& problems)
{
    for (const std::string& e : errors)
        problems.Add({file, "", "", "", e});
}

} // namespace

void AddInjectionChecks(ContentChecker& checker, std::string contextTemplate)
{
    checker.AddFileCheck("injection", [contextTemplate](World& world, const CheckedFile& file,
                                                        ContentProblems& problems) {
        // Plain assets return before the context is built.
        if (file.kind == CheckedFile::Kind::Asset)
            return;
        EnsureProjectContext(world, contextTemplate, problems);
        InjectionCheck check(world);
        // Compared by path first, so the context file is checked as the project even when it also
        // has a built root.
        if (file.path == contextTemplate)
            Report(file.path, check.CheckProject(), problems);
        else if (file.builtScene)
            Report(file.path, check.CheckScene(*file.builtScene), problems);
        else if (file.builtRoot)
            Report(file.path, check.CheckTemplate(file.builtRoot), problems);
    });
}

} // namespace Engine::DI
