#pragma once
// The content check's view of injection: for built but never woken scenes and templates, whether
// every required injected field of every component would resolve in its own context or above,
// without running the game. Resolution is dry, over the bindings each context's installers declare
// (MonoInstaller::DeclareBindings), with the same rules as the container: innermost context first,
// two bindings of one type and id in one context are an error, a required field bound to an unset
// or destroyed component reference is an error. Fields of single instances are only checked when
// the single is made, at run time.

#include "engine/core/Scene.h"
#include "engine/core/World.h"
#include "engine/di/BindingList.h"

#include <string>
#include <vector>

namespace Engine::DI
{

class Context;

class InjectionCheck
{
public:
    // Declares the bindings of the root and of the ProjectContext on the persistent objects.
    explicit InjectionCheck(World& world);

    // The project context's installers (against the root) and the persistent objects' components.
    std::vector<std::string> CheckProject();
    // The scene's context installers (against the project context) and every other component.
    std::vector<std::string> CheckScene(const Scene& scene);
    // A template's components, as instanced into `instancedIn`'s context (null: the project's).
    std::vector<std::string> CheckTemplate(GameObject* root, const Scene* instancedIn = nullptr);

private:
    struct Level
    {
        std::string name;
        std::vector<BindingDeclaration> bindings;
    };
    using Chain = std::vector<const Level*>; // innermost first

    static Level Declare(Context& context, std::string name, std::vector<std::string>& errors);
    // The scene's context level and installers when it has a context; false otherwise.
    bool SceneLevel(const Scene& scene, Level& level, std::vector<Component*>& installers,
                    std::vector<std::string>& errors);
    static void CheckComponent(Component& component, const Chain& chain, std::vector<std::string>& errors);
    static void CheckTree(GameObject* root, const Chain& chain, const std::vector<Component*>& skip,
                          std::vector<std::string>& errors);

    World& world_;
    Level root_;
    Level project_;
    bool hasProject_ = false;
    std::vector<Component*> projectInstallers_;
    std::vector<std::string> projectErrors_;
};

} // namespace Engine::DI
