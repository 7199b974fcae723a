/*
 * Builds instances of a template from a prototype kept on the asset, reading the template again
 * when that prototype no longer serves or cannot be copied. Build and the function from Builder
 * both go through BuildObjects, which reports problems by throwing TemplateError. Build catches
 * that, logs it and returns an empty instance, while Builder's function lets it reach the caller.
 * Instantiate is Build followed by Activate.
 */
#include "engine/data/TemplateInstancer.h"

#include "engine/core/World.h"
#include "engine/data/Resources.h"
#include "engine/data/SceneReader.h"
#include "engine/data/TemplatePrototype.h"

namespace Engine
{

namespace
{

// An asset without a path goes by its name in logs and problem texts.
std::string FileOf(const TemplateAsset& asset)
{
    return asset.path().empty() ? asset.name() : asset.path();
}

// The template's prototype, read from the text the first time (and after an asset it names was
// destroyed). Throws TemplateError with the problems.
TemplatePrototype& PrototypeOf(World& world, const TemplateAsset& asset, const ComponentRegistry& components,
                               SceneReadOptions& options)
{
    // Filled in before the cache is looked at, because Serves judges the prototype against these
    // options, and BuildObjects uses them again for its own read.
    options.components = &components;
    options.resources = &world.Service<Resources>();
    options.isTemplate = true;
    TemplatePrototype* from = asset.prototype();
    if (!from || !from->Serves(options))
    {
        ContentProblems problems;
        // Empty text marks a template made from a document, which is then the only source to read.
        std::unique_ptr<TemplatePrototype> read =
            asset.text().empty()
                ? TemplatePrototype::Read(asset.document(), FileOf(asset), options, problems)
                : TemplatePrototype::ReadText(asset.text(), FileOf(asset), options, problems);
        // The pointer is taken before the move empties `read`. A failed read is kept as null,
        // which drops the old prototype, so the next attempt reads again and reports the problems
        // again.
        from = read.get();
        asset.KeepPrototype(std::move(read));
        if (!from) throw TemplateError(problems.Text());
    }
    return *from;
}

// Builds the template under `parent`: a copy of its prototype, or, when its components cannot be
// copied, a read of the text each time. Throws TemplateError with the problems. `made` gets every
// object built.
GameObject* BuildObjects(World& world, const TemplateAsset& asset, GameObject* parent,
                         const ComponentRegistry& components, std::vector<GameObject*>* made)
{
    // Checked first, before the asset's prototype or text is used.
    if (asset.IsDead()) throw TemplateError("template '" + FileOf(asset) + "' is destroyed");
    SceneReadOptions options;
    // A null root means the prototype cannot be copied, not that the template has problems: those
    // have thrown already. The read below then makes the objects directly.
    if (GameObject* root = PrototypeOf(world, asset, components, options).Build(world, parent, made))
        return root;
    ContentProblems problems;
    std::unique_ptr<PreparedScene> prepared =
        asset.text().empty() ? SceneReader::ReadDocument(asset.document(), FileOf(asset), options, problems)
                             : SceneReader::Read(asset.text(), FileOf(asset), options, problems);
    if (!prepared) throw TemplateError(problems.Text());
    std::vector<GameObject*> objects = prepared->Build(world, parent);
    // The single root comes first in the list. It is taken before the list is moved into `made`.
    GameObject* root = objects.front();
    if (made) *made = std::move(objects);
    return root;
}

} // namespace

std::function<GameObject*(World&, GameObject*)>
TemplateInstancer::Builder(const TemplateAsset& asset, const ComponentRegistry& components)
{
    // The handle lets the function notice, when it runs later, that the asset is gone; the file
    // name is copied so the error can still name it. The registry is captured by reference and
    // must outlive the function.
    Handle<TemplateAsset> handle(const_cast<TemplateAsset*>(&asset));
    std::string file = FileOf(asset);
    return [handle, file, &components](World& world, GameObject* parent) -> GameObject*
    {
        const TemplateAsset* live = handle.Get();
        if (!live) throw TemplateError("template '" + file + "' is destroyed");
        return BuildObjects(world, *live, parent, components, nullptr);
    };
}

TemplateInstance TemplateInstancer::Build(World& world, const TemplateAsset& asset, GameObject* parent,
                                          const ComponentRegistry& components)
{
    // A null parent passes: the instance then becomes a root of the active scene.
    if (parent && parent->IsDestroyMarked())
    {
        Log::Error("Instantiate of template '{0}' refused: its parent '{1}' is destroyed", FileOf(asset),
                   parent->name());
        return {};
    }
    if (world.quitting())
    {
        Log::Error("Instantiate of template '{0}' refused: the application is quitting", FileOf(asset));
        return {};
    }
    TemplateInstance instance;
    try
    {
        // The lambda fills instance.objects as it builds, and BuildDetached's answer becomes the
        // root.
        instance.root =
            world.BuildDetached([&](World& w, GameObject* under)
                                { return BuildObjects(w, asset, under, components, &instance.objects); },
                                parent);
    }
    catch (const std::exception& e)
    {
        // BuildDetached has destroyed what was made, unwoken.
        Log::Error("Instantiate of template '{0}' failed:\n{1}", FileOf(asset), e.what());
        // A new empty instance, because instance.objects may already list objects that have since
        // been destroyed.
        return {};
    }
    return instance;
}

void TemplateInstancer::Activate(World& world, const TemplateInstance& instance)
{
    world.ActivateBuilt(instance.root);
}

GameObject* TemplateInstancer::Instantiate(World& world, const TemplateAsset& asset, GameObject* parent)
{
    // After a failed Build the root is null, and that null is the answer the caller gets.
    TemplateInstance instance = Build(world, asset, parent);
    Activate(world, instance);
    return instance.root;
}

GameObject* TemplateInstancer::Instantiate(World& world, std::string_view templatePath, GameObject* parent)
{
    std::string error;
    Asset* asset = world.Service<Resources>().LoadFile(templatePath, &error);
    auto* found = dynamic_cast<TemplateAsset*>(asset);
    // The cast gives null both for a failed load and for an asset of another type; `asset` tells
    // them apart for the message.
    if (!found)
    {
        Log::Error("Instantiate of template '{0}' failed: {1}", templatePath,
                   asset ? "it is a " + asset->typeName() + ", not a template" : error);
        return nullptr;
    }
    return Instantiate(world, *found, parent);
}

} // namespace Engine
