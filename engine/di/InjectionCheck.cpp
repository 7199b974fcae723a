/*
 * Works out, without injecting anything, which injected fields would fail to resolve, and returns
 * the problems as text. The constructor takes the root's declarations and lets the project
 * context's installers declare theirs once; the Check methods reuse those levels and declare a
 * scene's level anew on each call. Each builds a Chain and walks live components, and
 * CheckComponent records a component's fields and searches the chain for them. The project level
 * is a snapshot, so project installers changed later need a new InjectionCheck.
 */
#include "engine/di/InjectionCheck.h"

#include "engine/di/BindingText.h"
#include "engine/di/InjectableRegistry.h"
#include "engine/di/LiveComponents.h"
#include "engine/di/ProjectContext.h"
#include "engine/di/SceneBinding.h"
#include "engine/di/SceneContext.h"

#include <algorithm>

namespace Engine::DI
{
InjectionCheck::InjectionCheck(World& world) : world_(world)
{
    root_.name = "the root context";
    root_.bindings = RootContainer(world).Declarations();
    std::vector<ProjectContext*> contexts = LiveComponentsIn<ProjectContext>(world.persistentScene());
    // With several project contexts none is picked: hasProject_ stays false, and components are
    // then checked against the root alone.
    if (contexts.size() > 1)
        projectErrors_.push_back("the persistent objects hold " + std::to_string(contexts.size()) +
                                 " project contexts; there is one");
    else if (contexts.size() == 1)
    {
        project_ = Declare(*contexts[0], "the project context", projectErrors_);
        hasProject_ = true;
        projectInstallers_ = contexts[0]->LiveInstallers();
    }
}

InjectionCheck::Level InjectionCheck::Declare(Context& context, std::string name,
                                              std::vector<std::string>& errors)
{
    Level level{std::move(name), {}};
    BindingList list;
    // All installers of the context declare into one list, so duplicates from two of them land in
    // the same level, where CheckComponent can count them.
    for (std::size_t i = 0; i < context.installers.size(); ++i)
    {
        MonoInstaller* installer = context.installers[i].Get();
        if (!installer)
        {
            // Get() gives null both for an empty slot and for a destroyed installer; the handle's
            // own truth value tells them apart.
            errors.push_back(DescribeComponent(context) + ", installer " + std::to_string(i) + ": " +
                             (context.installers[i] ? "destroyed" : "not set"));
            continue;
        }
        list.source = installer->typeInfo().name + " on '" + ObjectPath(installer->gameObject()) + "'";
        // A throwing installer costs one error and the others still declare. What it had added to
        // the list before throwing is not taken out.
        try
        {
            installer->DeclareBindings(list);
        }
        catch (const std::exception& e)
        {
            errors.push_back(DescribeComponent(*installer) + ": DeclareBindings failed: " + e.what());
        }
    }
    level.bindings = std::move(list.entries);
    return level;
}

void InjectionCheck::CheckComponent(Component& component, const Chain& chain,
                                    std::vector<std::string>& errors)
{
    const InjectableType* type = InjectableRegistry::Find(typeid(component));
    if (!type || !type->fields) return;
    std::vector<FieldSpec> fields;
    Injector recorder(fields);
    type->fields(component, recorder);
    std::string where = DescribeComponent(component);
    for (const FieldSpec& field : fields)
    {
        if (field.kind == FieldKind::Container) continue;
        auto fail = [&](const std::string& problem)
        { errors.push_back(DescribeField(where, field) + ": " + problem); };
        bool found = false;
        for (const Level* level : chain)
        {
            // Type and id must both match: an Account field without an id passes over an Account
            // declared under "player" and goes on to the next level.
            std::vector<const BindingDeclaration*> matches;
            for (const BindingDeclaration& b : level->bindings)
                if (*b.type == *field.boundType && b.id == field.id) matches.push_back(&b);
            if (matches.empty()) continue;
            found = true;
            // Ambiguity is an error for optional fields too, while an empty reference is one only
            // for required fields.
            if (matches.size() > 1)
            {
                std::vector<std::string> sources;
                for (const BindingDeclaration* b : matches)
                    sources.push_back("'" + b->source + "'");
                fail(std::to_string(matches.size()) + " bindings of " +
                     DescribeKey(*field.boundType, field.id) + " in " + level->name + ", from " +
                     Join(sources, " and from "));
            }
            else if (matches[0]->emptyReference && field.required)
                fail("the component bound as " + DescribeKey(*field.boundType, field.id) + " by '" +
                     matches[0]->source + "' is missing or destroyed");
            // The nearest level with a match decides, even when that match is ambiguous or empty;
            // an outer binding does not stand in for it.
            break;
        }
        if (!found && field.required)
        {
            std::vector<std::string> names;
            for (const Level* level : chain)
                names.push_back(level->name);
            fail("no binding for " + DescribeKey(*field.boundType, field.id) + " in " + Join(names, " or "));
        }
    }
}

void InjectionCheck::CheckTree(GameObject* root, const Chain& chain, const std::vector<Component*>& skip,
                               std::vector<std::string>& errors)
{
    ForEachLiveComponent(root,
                         [&](Component* c)
                         {
                             if (std::find(skip.begin(), skip.end(), c) == skip.end())
                                 CheckComponent(*c, chain, errors);
                         });
}

std::vector<std::string> InjectionCheck::CheckProject()
{
    std::vector<std::string> errors = projectErrors_;
    // Project installers resolve against the root alone, because the project's bindings are the
    // ones they themselves make. The tree walk below skips them, or they would be checked again
    // against the wider chain.
    Chain rootOnly{&root_};
    for (Component* installer : projectInstallers_)
        CheckComponent(*installer, rootOnly, errors);
    Chain chain = hasProject_ ? Chain{&project_, &root_} : rootOnly;
    const Scene& persistent = world_.persistentScene();
    for (std::size_t i = 0; i < persistent.rootCount(); ++i)
        CheckTree(persistent.root(i), chain, projectInstallers_, errors);
    return errors;
}

bool InjectionCheck::SceneLevel(const Scene& scene, Level& level, std::vector<Component*>& installers,
                                std::vector<std::string>& errors)
{
    std::vector<SceneContext*> contexts = LiveComponentsIn<SceneContext>(scene);
    if (contexts.size() > 1)
        errors.push_back("scene '" + scene.name() + "' holds " + std::to_string(contexts.size()) +
                         " scene contexts; a scene has one");
    // With no context or several, level and installers stay untouched and the caller goes on with
    // the outer chain.
    if (contexts.size() != 1) return false;
    level = Declare(*contexts[0], "the scene context of '" + scene.name() + "'", errors);
    installers = contexts[0]->LiveInstallers();
    return true;
}

std::vector<std::string> InjectionCheck::CheckScene(const Scene& scene)
{
    std::vector<std::string> errors;
    Chain above = hasProject_ ? Chain{&project_, &root_} : Chain{&root_};
    Level level;
    std::vector<Component*> installers;
    Chain chain = above;
    // The chain points at the local level, which therefore has to outlive it. The list in above
    // stays without that level, since the scene's installers are checked against it.
    if (SceneLevel(scene, level, installers, errors)) chain.insert(chain.begin(), &level);
    for (Component* installer : installers)
        CheckComponent(*installer, above, errors);
    for (std::size_t i = 0; i < scene.rootCount(); ++i)
        CheckTree(scene.root(i), chain, installers, errors);
    return errors;
}

std::vector<std::string> InjectionCheck::CheckTemplate(GameObject* root, const Scene* instancedIn)
{
    std::vector<std::string> errors;
    Chain chain = hasProject_ ? Chain{&project_, &root_} : Chain{&root_};
    Level level;
    std::vector<Component*> installers;
    // Problems met while declaring the scene's level also land in the template's errors.
    if (instancedIn && SceneLevel(*instancedIn, level, installers, errors))
        chain.insert(chain.begin(), &level);
    CheckTree(root, chain, {}, errors);
    return errors;
}

} // namespace Engine::DI
