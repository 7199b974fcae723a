#include "engine/data/TemplateInstancer.h"

#include "engine/core/World.h"
#include "engine/data/Resources.h"
#include "engine/data/SceneReader.h"

namespace Engine
{

TemplateInstance TemplateInstancer::Build(World& world, const TemplateAsset& asset, GameObject* parent,
                                          const ComponentRegistry& components)
{
    const std::string& file = asset.path().empty() ? asset.name() : asset.path();
    if (asset.IsDead())
    {
        Log::Error("Instantiate of template '{0}' refused: the template is destroyed", file);
        return {};
    }
    if (parent && parent->IsDestroyMarked())
    {
        Log::Error("Instantiate of template '{0}' refused: its parent '{1}' is destroyed", file, parent->name());
        return {};
    }
    if (world.quitting())
    {
        Log::Error("Instantiate of template '{0}' refused: the application is quitting", file);
        return {};
    }
    SceneReadOptions options;
    options.components = &components;
    options.resources = &world.Service<Resources>();
    options.isTemplate = true;
    ContentProblems problems;
    std::unique_ptr<PreparedScene> prepared = SceneReader::ReadDocument(asset.document(), file, options, problems);
    if (!prepared)
    {
        Log::Error("Instantiate of template '{0}' failed:\n{1}", file, problems.Text());
        return {};
    }
    TemplateInstance instance;
    try
    {
        instance.objects = prepared->Build(world, parent);
    }
    catch (const std::exception& e)
    {
        // Checked for above, so not expected; what was made is destroyed unwoken.
        Log::Error("Instantiate of template '{0}' failed: {1}", file, e.what());
        return {};
    }
    instance.root = instance.objects.front();
    return instance;
}

void TemplateInstancer::Activate(World& world, const TemplateInstance& instance)
{
    GameObject* root = instance.root;
    if (!root || root->IsDestroyMarked() || !root->activeInHierarchy() || world.building())
        return;
    world.RunActivation(root);
}

GameObject* TemplateInstancer::Instantiate(World& world, const TemplateAsset& asset, GameObject* parent)
{
    TemplateInstance instance = Build(world, asset, parent);
    Activate(world, instance);
    return instance.root;
}

GameObject* TemplateInstancer::Instantiate(World& world, std::string_view templatePath, GameObject* parent)
{
    std::string error;
    Asset* asset = world.Service<Resources>().LoadFile(templatePath, &error);
    auto* found = dynamic_cast<TemplateAsset*>(asset);
    if (!found)
    {
        Log::Error("Instantiate of template '{0}' failed: {1}", templatePath,
                   asset ? "it is a " + asset->typeName() + ", not a template" : error);
        return nullptr;
    }
    return Instantiate(world, *found, parent);
}

} // namespace Engine
