/*
 * Runs InjectionCheck over small worlds and compares its exact error lists, order included. Build
 * makes a persistent project object and a "Level" scene whose context is chosen by Setup, and the
 * component types here supply the fields and installers that resolve or fail in it. The scene
 * tests then hand the same scene to BindScene, which holds the dry result and the real binding to
 * each other. The template and project tests look at the dry side only.
 */
#include "engine/di/InjectionCheck.h"

#include "engine/di/ProjectContext.h"
#include "engine/di/SceneBinding.h"
#include "engine/di/SceneContext.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

using namespace Engine;
using namespace Engine::DI;
using Rows = std::vector<std::string>;

namespace CheckTest
{

class LevelManager : public Component
{
};

struct Account
{
};

// Has one field of each FieldKind: a handle, a pointer, a value and the container, which is
// recorded but not looked up.
class Player : public Component
{
public:
    Handle<LevelManager> levelManager;
    Account* account = nullptr;
    int startingPuzzle = 0;
    DiContainer* container = nullptr;
    template <class I> void InjectFields(I& in)
    {
        in.Required("levelManager", levelManager);
        in.Required("account", account);
        // SimpleInstaller binds no startingPuzzle, and because the field is optional that must not
        // show up among the problems.
        in.Optional("startingPuzzle", startingPuzzle, "startingPuzzle");
        in.Required("container", container);
    }
};

// Only binds what it owns: the recorded InstallBindings declares it.
class AccountInstaller : public MonoInstaller
{
public:
    Account account;
    void InstallBindings(DiContainer& c) override { c.BindInstance<Account>(account); }
};

// With levelManager unset this still declares a binding, only an empty one, so the error differs
// from that of a missing binding.
class SimpleInstaller : public MonoInstaller
{
public:
    Handle<LevelManager> levelManager;
    void InstallBindings(DiContainer& c) override { c.BindInstance<LevelManager>(levelManager); }
};

// Installs from its injected account, which a dry run does not have, so it declares its bindings by hand.
class LevelInstaller : public MonoInstaller
{
public:
    Handle<LevelManager> levelManager;
    Account* account = nullptr;
    template <class I> void InjectFields(I& in) { in.Required("account", account); }
    void InstallBindings(DiContainer& c) override
    {
        // Dereferences the injected account, so the installer's own fields must be set before it
        // installs. The id "player" keeps this binding from answering Player's account field,
        // which has no id and resolves in the project.
        c.BindInstance<Account>(*account, "player");
        c.BindInstance<LevelManager>(levelManager);
        c.BindValue<int>(3, "startingPuzzle");
    }
    void DeclareBindings(BindingList& list) override
    {
        // Names only the type and id, so it works while account is still null.
        list.Instance<Account>("player");
        list.Instance(levelManager);
        list.Value<int>("startingPuzzle");
    }
};

// A scene that was built and never bound: what the content check sees.
struct Setup
{
    bool projectAccount = true;
    // Picks the installers of the scene's context: SimpleUnset leaves the handle empty, and
    // TwoSimple adds a second installer that binds the same type.
    enum
    {
        Level,
        Simple,
        SimpleUnset,
        TwoSimple,
        NoContext
    } context = Level;
};

// CheckComponent passes over unregistered types, so the types that list fields must be registered
// before a check. Calling this again is harmless, as each type registers once.
void Register()
{
    RegisterInjectable<Player>();
    RegisterInjectable<LevelInstaller>();
}

// The persistent project objects and a "Level" scene, built by a source that does no binding.
Scene& Build(World& world, const Setup& setup)
{
    Register();
    // The InjectionCheck constructor looks for the project context in the persistent scene, so
    // this object has to be persistent.
    GameObject* project = world.CreateObject("Project", nullptr, {.persistent = true});
    auto* projectContext = project->AddComponent<ProjectContext>();
    if (setup.projectAccount) projectContext->installers.push_back(project->AddComponent<AccountInstaller>());
    world.LoadScene(std::make_unique<CodeSceneSource>(
        "Level",
        [setup](World& w, Scene&)
        {
            GameObject* level = w.CreateObject("Level");
            auto* manager = level->AddComponent<LevelManager>();
            w.CreateObject("Player", level)->AddComponent<Player>();
            if (setup.context == Setup::NoContext) return;
            GameObject* o = w.CreateObject("Context");
            auto* context = o->AddComponent<SceneContext>();
            if (setup.context == Setup::Level)
            {
                auto* installer = o->AddComponent<LevelInstaller>();
                installer->levelManager = manager;
                context->installers.push_back(installer);
                return;
            }
            auto* simple = o->AddComponent<SimpleInstaller>();
            if (setup.context != Setup::SimpleUnset) simple->levelManager = manager;
            context->installers.push_back(simple);
            if (setup.context == Setup::TwoSimple)
            {
                // Sits on a child object, so the two sources read 'Context' and 'Context/Second'
                // in the error.
                auto* second = w.CreateObject("Second", o)->AddComponent<SimpleInstaller>();
                second->levelManager = manager;
                context->installers.push_back(second);
            }
        }));
    // Build returns the active scene, so it relies on the loaded scene being active once this
    // frame has run.
    world.Frame(1.0 / 64);
    return *world.activeScene();
}

TEST(InjectionCheck, ACompleteSceneChecksCleanAndBindsForReal)
{
    World world;
    Scene& scene = Build(world, {});
    InjectionCheck check(world);
    EXPECT_EQ(check.CheckProject(), Rows{});
    EXPECT_EQ(check.CheckScene(scene), Rows{});

    // The dry check and the real binding agree.
    std::string error;
    ASSERT_TRUE(BindScene(world, scene, error)) << error;
    Player* player = scene.FindRoot("Level")->FindChild("Player")->GetComponent<Player>();
    EXPECT_TRUE(player->levelManager.Alive());
    // The 3 is LevelInstaller's value; an optional field left unresolved would still be 0.
    EXPECT_EQ(player->startingPuzzle, 3);
}

// The problems are the whole expected list in order, and the first must also open the real
// binding's error.
struct ProblemCase
{
    const char* name;
    Setup setup;
    Rows problems;
};

// In the first three cases the project supplies the account, so only levelManager fails. In the
// last, one missing account gives two rows: CheckScene takes the installer first, against the
// project and root, then Player, whose chain also has the scene context. The account declared
// there has the id "player" and does not match.
TEST(InjectionCheck, ReportsEveryFieldThatWouldNotResolveAsTheBindingWould)
{
    const std::string player = "scene 'Level', object 'Level/Player', component CheckTest.Player, field ";
    const ProblemCase cases[] = {
        {"no context for the level",
         {true, Setup::NoContext},
         {player +
          "'levelManager' (Engine.Handle<CheckTest.LevelManager>): no binding for CheckTest.LevelManager "
          "in the project context or the root context"}},
        {"two installers bind the level",
         {true, Setup::TwoSimple},
         {player +
          "'levelManager' (Engine.Handle<CheckTest.LevelManager>): 2 bindings of CheckTest.LevelManager in "
          "the scene context of 'Level', from 'CheckTest.SimpleInstaller on 'Context'' and from "
          "'CheckTest.SimpleInstaller on 'Context/Second''"}},
        {"authored reference not set",
         {true, Setup::SimpleUnset},
         {player +
          "'levelManager' (Engine.Handle<CheckTest.LevelManager>): the component bound as "
          "CheckTest.LevelManager by 'CheckTest.SimpleInstaller on 'Context'' is missing or destroyed"}},
        {"the project binds no account",
         {false, Setup::Level},
         {"scene 'Level', object 'Context', component CheckTest.LevelInstaller, field 'account' "
          "(CheckTest.Account*): "
          "no binding for CheckTest.Account in the project context or the root context",
          player + "'account' (CheckTest.Account*): no binding for CheckTest.Account in the scene context of "
                   "'Level' "
                   "or the project context or the root context"}},
    };
    for (const ProblemCase& test : cases)
    {
        SCOPED_TRACE(test.name);
        World world;
        Scene& scene = Build(world, test.setup);
        EXPECT_EQ(InjectionCheck(world).CheckScene(scene), test.problems);

        // The real binding refuses the same scene with the same text (it stops after a failed install,
        // so the dry check may find more).
        std::string error;
        EXPECT_FALSE(BindScene(world, scene, error));
        // Position 0 means the real error starts with the first expected row; more text may follow
        // it.
        EXPECT_EQ(error.find(test.problems.front()), 0u) << error;
    }
}

// One detached tree is checked twice. In the scene's context every field resolves. Without it the
// chain is the project and the root, so account still resolves, startingPuzzle may be absent and
// only levelManager is reported.
TEST(InjectionCheck, TemplatesAreCheckedInTheContextTheyAreInstancedInto)
{
    World world;
    Scene& scene = Build(world, {});
    GameObject* root = world.BuildDetached(
        [](World& w, GameObject*)
        {
            GameObject* t = w.CreateObject("Template");
            w.CreateObject("Inner", t)->AddComponent<Player>();
            return t;
        },
        nullptr);
    InjectionCheck check(world);
    EXPECT_EQ(check.CheckTemplate(root, &scene), Rows{});
    EXPECT_EQ(
        check.CheckTemplate(root),
        (Rows{"scene 'Level', object 'Template/Inner', component CheckTest.Player, field 'levelManager' "
              "(Engine.Handle<CheckTest.LevelManager>): no binding for CheckTest.LevelManager in the project "
              "context or the root context"}));
}

// The installer's required account is looked up in the root alone and fails. Player's levelManager
// meets the declared but unset handle, and its account finds only the one with the id "player".
// The installer is also part of the persistent tree, yet is reported once because the tree walk
// skips it.
TEST(InjectionCheck, ProjectInstallersResolveAgainstTheRootAndPersistentObjectsAgainstTheProject)
{
    World world;
    Register();
    GameObject* project = world.CreateObject("Project", nullptr, {.persistent = true});
    auto* context = project->AddComponent<ProjectContext>();
    context->installers.push_back(project->AddComponent<LevelInstaller>());
    world.CreateObject("Services", project)->AddComponent<Player>();
    EXPECT_EQ(
        InjectionCheck(world).CheckProject(),
        (Rows{
            "scene 'DontDestroyOnLoad', object 'Project', component CheckTest.LevelInstaller, field "
            "'account' (CheckTest.Account*): no binding for CheckTest.Account in the root context",
            "scene 'DontDestroyOnLoad', object 'Project/Services', component CheckTest.Player, field "
            "'levelManager' (Engine.Handle<CheckTest.LevelManager>): the component bound as "
            "CheckTest.LevelManager by 'CheckTest.LevelInstaller on 'Project'' is missing or destroyed",
            "scene 'DontDestroyOnLoad', object 'Project/Services', component CheckTest.Player, field "
            "'account' (CheckTest.Account*): no binding for CheckTest.Account in the project context or the "
            "root context"}));
}

} // namespace CheckTest
