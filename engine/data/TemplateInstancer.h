#pragma once
// Instancing templates (prefabs: TemplateAsset) under a parent. In two steps, so the injection
// container can inject between them:
// - Build constructs the template's components with their authored fields and creates its objects
//   under `parent` (or as a root of the active scene), references resolved; nothing wakes
//   (World::BuildDetached). The first Build reads and checks the text whole into the template's
//   prototype; later ones copy the prototype (TemplatePrototype.h), which builds the same, unless
//   an asset the template names was destroyed since (then it is read again). A template with
//   problems builds nothing (each problem is logged, at every attempt).
// - Activate wakes then enables the instance when it is active in the hierarchy
//   (World::ActivateBuilt): all wakes of the instance before its enables, parents first, each
//   callback re-checking its object; start waits for the next frame's pending-start step. Under an
//   inactive parent nothing runs until the parent is activated.
// Instantiate does both. Through the container: container.Instantiate(TemplateInstancer::Builder(
// asset), parent). The root keeps the template's authored name.

#include "engine/data/ComponentRegistry.h"
#include "engine/data/TemplateAsset.h"

#include <functional>
#include <stdexcept>
#include <string_view>
#include <vector>

namespace Engine
{

class GameObject;
class World;

struct TemplateInstance
{
    GameObject* root = nullptr;
    std::vector<GameObject*> objects; // depth-first, the root first
    explicit operator bool() const { return root != nullptr; }
};

// What Builder's function throws for a template that cannot be built; the text lists its problems.
class TemplateError : public std::runtime_error
{
public:
    using std::runtime_error::runtime_error;
};

class TemplateInstancer
{
public:
    static TemplateInstance Build(World& world, const TemplateAsset& asset, GameObject* parent,
                                  const ComponentRegistry& components = ComponentRegistry::Global());
    static void Activate(World& world, const TemplateInstance& instance);

    // A build function for World::BuildDetached and the container's Instantiate: it builds the
    // template under the parent it is given and answers the root, or throws TemplateError.
    static std::function<GameObject*(World&, GameObject*)>
    Builder(const TemplateAsset& asset, const ComponentRegistry& components = ComponentRegistry::Global());

    static GameObject* Instantiate(World& world, const TemplateAsset& asset, GameObject* parent);
    // `templatePath` is relative to the content folder ("Templates/OptionButton.template").
    static GameObject* Instantiate(World& world, std::string_view templatePath, GameObject* parent);
    // The instance's root component of type T (null when it has none).
    template <class T> static T* Instantiate(World& world, const TemplateAsset& asset, GameObject* parent)
    {
        GameObject* root = Instantiate(world, asset, parent);
        return root ? root->GetComponent<T>() : nullptr;
    }
};

} // namespace Engine
