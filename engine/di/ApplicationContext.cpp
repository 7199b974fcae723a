/*
 * Starts the run's injection in a fixed order: load the template, build its objects detached, make
 * them persistent, bind them, and activate them last. A failure at any step returns false before
 * activation.
 */
#include "engine/di/ApplicationContext.h"

#include "engine/data/Resources.h"
#include "engine/data/SceneBindHook.h"
#include "engine/data/TemplateInstancer.h"
#include "engine/di/SceneBinding.h"

namespace Engine::DI
{

bool StartApplicationContext(World& world, std::string_view contextTemplate, std::string& error)
{
    world.Service<SceneBindHook>().Set(
        [](World& w, Scene& scene, std::string& bindError) { return BindScene(w, scene, bindError); });

    auto* asset = world.Service<Resources>().LoadFile<TemplateAsset>(contextTemplate, &error);
    if (!asset)
    {
        // Filled in only while the string is empty, so a caller that reuses it should clear it
        // first.
        if (error.empty())
            error = std::string(contextTemplate) + " is not a template";
        return false;
    }
    GameObject* root = world.BuildDetached(
        [&](World& w, GameObject* parent) { return TemplateInstancer::Build(w, *asset, parent).root; }, nullptr);
    if (!root)
    {
        error = std::string(contextTemplate) + " could not be built (see the problems above)";
        return false;
    }
    // BuildProjectContext is passed the world and not this root.
    world.MarkPersistent(root);
    if (!BuildProjectContext(world, error))
    {
        world.Destroy(root); // nothing woke: it goes without a callback
        return false;
    }
    world.ActivateBuilt(root);
    return true;
}

} // namespace Engine::DI
