/*
 * Drives scene loads through a World and checks what gets injected, in which order, from which
 * container and with what errors. Probe components write their injection and waking to a shared
 * trace and keep what they received in public fields. The installers bind "where" to a different
 * text per context, so a field's text tells which container answered. MakeProject builds and
 * injects the persistent objects; Load runs a scene builder through DiSource until its outcome is
 * reported. A test that wants project bindings calls MakeProject before its first Load, because
 * the first bind settles the project context for that world.
 */
#include "engine/di/SceneBinding.h"

#include "engine/di/ProjectContext.h"
#include "engine/di/SceneContext.h"
#include "engine/testing/FrameTrace.h"

#include <functional>
#include <gtest/gtest.h>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

using namespace Engine;
using namespace Engine::DI;
using Engine::Testing::FrameTrace;
using Engine::Testing::TraceProbe;
using Rows = std::vector<std::string>;

namespace BindTest
{

// Empty on purpose: the tests only look at whether a handle to it was filled, or at how its
// absence is reported.
class LevelManager : public Component
{
};
class ProgressionManager : public Component
{
};

// The hand-over between scenes: one for the run, made by the project container.
struct HandOver
{
    // Counts constructions over all containers. Being static it outlives a test, so the fixture's
    // constructor sets it back to 0.
    static inline int made = 0;
    HandOver() { ++made; }
    InstallAction gameplayBindings;
    std::string madeIn;
    // Resolved in the container that makes the object, so madeIn holds "project" even when a scene
    // with its own "where" asks first.
    template <class I> void InjectFields(I& in) { in.Required("where", madeIn, "where"); }
};

// A scene component: needs the level, takes the rest when it can.
class Consumer : public TraceProbe
{
public:
    // Update rows are turned off so that the expected traces list just injection and life-cycle
    // steps.
    Consumer(FrameTrace& t, std::string id) : TraceProbe(t, std::move(id)) { traceUpdates = false; }
    Handle<LevelManager> levelManager;
    Handle<ProgressionManager> progression;
    // An optional field with no binding keeps its value, so "unset" here and -1 below show that
    // nothing was found.
    std::string where = "unset";
    int startingPuzzle = -1;
    HandOver* handOver = nullptr;
    DiContainer* container = nullptr;
    template <class I> void InjectFields(I& in)
    {
        in.Required("levelManager", levelManager);
        in.Optional("progression", progression);
        in.Optional("where", where, "where");
        in.Optional("startingPuzzle", startingPuzzle, "startingPuzzle");
        in.Optional("handOver", handOver);
        in.Optional("container", container);
    }
    void Inject() { trace->Add("Inject " + id); }
};

// A component that only needs application-wide objects.
class AppConsumer : public TraceProbe
{
public:
    AppConsumer(FrameTrace& t, std::string id) : TraceProbe(t, std::move(id)) { traceUpdates = false; }
    Handle<ProgressionManager> progression;
    std::string where = "unset";
    DiContainer* container = nullptr;
    template <class I> void InjectFields(I& in)
    {
        in.Required("progression", progression);
        in.Optional("where", where, "where");
        in.Optional("container", container);
    }
    void Inject() { trace->Add("Inject " + id); }
};

// The project context's installer. The LevelInstaller of a part scene depends on the manager and
// the HandOver bound here.
class ProgressionInstaller : public MonoInstaller
{
public:
    explicit ProgressionInstaller(FrameTrace& t) : trace(&t) {}
    FrameTrace* trace;
    Handle<ProgressionManager> progressionManager;
    void InstallBindings(DiContainer& c) override
    {
        trace->Add("InstallBindings ProgressionInstaller");
        c.BindInstance<ProgressionManager>(progressionManager);
        // Binds without constructing: the object is made at the first request and then shared,
        // which SingleIsSharedFromTheProjectContextAndMadeOnce checks through HandOver::made.
        c.BindSingle<HandOver>();
        c.BindValue<std::string>("project", "where");
    }
};

// The part scene's installer. Its injected fields come from the parent container before
// InstallBindings runs, so bindPersistence is already set when the hand-over is read; as a
// required field, its absence is an error.
class LevelInstaller : public MonoInstaller
{
public:
    explicit LevelInstaller(FrameTrace& t) : trace(&t) {}
    FrameTrace* trace;
    Handle<LevelManager> levelManager; // authored
    Handle<ProgressionManager> progressionManager;
    HandOver* bindPersistence = nullptr;
    std::string where = "unset";
    DiContainer* container = nullptr;
    bool throwOnInstall = false;
    template <class I> void InjectFields(I& in)
    {
        in.Required("progressionManager", progressionManager);
        in.Required("bindPersistence", bindPersistence);
        in.Optional("where", where, "where");
        in.Optional("container", container);
    }
    void Inject() { trace->Add("Inject LevelInstaller"); }
    void InstallBindings(DiContainer& c) override
    {
        trace->Add("InstallBindings LevelInstaller");
        // Thrown before anything is bound; the exception's text ends up in the error that discards
        // the scene.
        if (throwOnInstall) throw std::runtime_error("no part data");
        c.BindInstance<LevelManager>(levelManager);
        c.BindValue<std::string>("scene", "where");
        // The stored action is taken out before it runs, so it serves one scene only. It binds
        // into this scene's container, not the project's, and an empty action is skipped.
        if (InstallAction action = std::exchange(bindPersistence->gameplayBindings, {})) action(c);
    }
};

class HandOverUser : public Component
{
public:
    HandOver* handOver = nullptr;
    std::string where = "unset";
    template <class I> void InjectFields(I& in)
    {
        in.Optional("handOver", handOver);
        in.Optional("where", where, "where");
    }
};

// A second source of a LevelManager binding, used to provoke the ambiguity error. It needs nothing
// injected and is not registered as injectable.
class ManagerInstaller : public MonoInstaller
{
public:
    Handle<LevelManager> levelManager;
    void InstallBindings(DiContainer& c) override { c.BindInstance<LevelManager>(levelManager); }
};

// Binds only a value; for a scene whose components ask the project for the rest.
class WhereInstaller : public MonoInstaller
{
public:
    void InstallBindings(DiContainer& c) override { c.BindValue<std::string>("menu", "where"); }
};

// Scenes built from code, bound like scene files are.
class DiSource : public CodeSceneSource
{
public:
    using CodeSceneSource::CodeSceneSource;
    bool Bind(World& world, Scene& scene, std::string& error) override
    {
        return BindScene(world, scene, error);
    }
};

// Raw pointers into a built part scene, filled by BuildPart. They may be read only while that
// scene is loaded: the next load takes its objects away.
struct PartObjects
{
    SceneContext* context = nullptr;
    LevelInstaller* installer = nullptr;
    Consumer* level = nullptr;
    Consumer* hidden = nullptr;
};

// Each test gets its own world, trace and log capture, so a project context built or failed in one
// test does not reach the next.
class SceneBindingTest : public ::testing::Test
{
protected:
    SceneBindingTest()
    {
        // InjectScene passes over a component whose type the registry does not know, so without
        // these calls the fields would silently keep their defaults.
        RegisterInjectable<Consumer>();
        RegisterInjectable<AppConsumer>();
        RegisterInjectable<HandOverUser>();
        RegisterInjectable<LevelInstaller>();
        RegisterInjectable<ProgressionInstaller>();
        HandOver::made = 0;
    }
    ~SceneBindingTest() override { world.Quit(); } // tear down while the trace still lives

    // The persistent objects, built so that nothing wakes before the project context injects it.
    void MakeProject()
    {
        GameObject* root = world.BuildDetached(
            [&](World& w, GameObject*)
            {
                GameObject* project = w.CreateObject("Project", nullptr, {.persistent = true});
                auto* context = project->AddComponent<ProjectContext>();
                auto* installer = project->AddComponent<ProgressionInstaller>(trace);
                // The handle can be set after the installer was added, because nothing installs
                // until BuildProjectContext runs below.
                installer->progressionManager = project->AddComponent<ProgressionManager>();
                context->installers.push_back(installer);
                // On a child object, and not an installer, so it is reached by the injection walk
                // of the persistent scene.
                app = w.CreateObject("Services", project)->AddComponent<AppConsumer>(trace, "app");
                return project;
            },
            nullptr);
        std::string error;
        // Must come before ActivateBuilt, which wakes the objects. A failed ASSERT leaves only
        // this helper, not the calling test, and the objects then stay unactivated.
        ASSERT_TRUE(BuildProjectContext(world, error)) << error;
        world.ActivateBuilt(root);
    }

    // A part scene: a context with the level installer, the level with a consumer and an inactive child.
    void BuildPart(World& w, PartObjects& part)
    {
        // The context's object is created first, so it comes before Level in scene order; the
        // order of the error texts and of the object names in them follows from that.
        GameObject* contextObject = w.CreateObject("SceneContext");
        part.context = contextObject->AddComponent<SceneContext>();
        part.installer = contextObject->AddComponent<LevelInstaller>(trace);
        part.context->installers.push_back(part.installer);
        GameObject* level = w.CreateObject("Level");
        part.installer->levelManager = level->AddComponent<LevelManager>();
        part.level = level->AddComponent<Consumer>(trace, "level");
        GameObject* hidden = w.CreateObject("Hidden", level);
        // Being inactive, the object gets no Awake, yet its component must still be injected.
        hidden->SetActive(false);
        part.hidden = hidden->AddComponent<Consumer>(trace, "hidden");
    }

    // Loads one scene and waits for its outcome. The builder runs inside this call, so it may
    // capture the caller's locals by reference.
    void Load(std::string name, std::function<void(World&, Scene&)> build)
    {
        // Cleared first, so that an outcome left from an earlier load cannot pass for this one's.
        loaded.reset();
        world.LoadScene(std::make_unique<DiSource>(std::move(name), std::move(build)),
                        [this](bool ok) { loaded = ok; });
        trace.Frames(2); // loaded at the first frame's end, reported in the second
        // Checks just that an outcome arrived; whether it was success is left to the test, as some
        // loads are meant to fail.
        EXPECT_TRUE(loaded.has_value());
    }
    void LoadPart(std::string name, PartObjects& part)
    {
        Load(std::move(name), [&](World& w, Scene&) { BuildPart(w, part); });
    }

    World world;
    // Declared after the world it refers to. Members are destroyed in reverse order, so the trace
    // would be gone before the world's destructor ran; hence the Quit in the fixture's destructor.
    FrameTrace trace{world};
    LogCapture log;
    AppConsumer* app = nullptr;
    // Empty while no outcome has been reported, then true for a loaded scene and false for a
    // discarded one.
    std::optional<bool> loaded;
};

TEST_F(SceneBindingTest, ProjectContextInjectsThePersistentObjectsBeforeTheyWake)
{
    MakeProject();
    // All rows carry frame 0 because no frame has run yet, which is also why there is no Start
    // row. Install and injection come from BuildProjectContext, Awake and OnEnable from
    // ActivateBuilt.
    EXPECT_EQ(trace.rows, (Rows{"0 idle InstallBindings ProgressionInstaller", "0 idle Inject app",
                                "0 idle Awake app", "0 idle OnEnable app"}));
    EXPECT_TRUE(app->progression.Alive());
    EXPECT_EQ(app->where, "project");
    EXPECT_EQ(app->container, &ProjectContainer(world));
}

TEST_F(SceneBindingTest, EveryComponentIsInjectedBeforeAnyWakeInactiveObjectsIncluded)
{
    MakeProject();
    // Drops the rows of the project build. The app probe's Start is still pending then, so it
    // opens the next list.
    trace.rows.clear();
    PartObjects part;
    LoadPart("Part_1", part);
    // The installer is injected before it installs, and both level and hidden are injected before
    // the first Awake. The load happens at the end of frame 1, so level starts in frame 2; hidden
    // has no Awake, OnEnable or Start row at all.
    EXPECT_EQ(trace.rows, (Rows{"1 starts Start app", "1 sceneLoads Inject LevelInstaller",
                                "1 sceneLoads InstallBindings LevelInstaller", "1 sceneLoads Inject level",
                                "1 sceneLoads Inject hidden", "1 sceneLoads Awake level",
                                "1 sceneLoads OnEnable level", "2 starts Start level"}));
    EXPECT_EQ(loaded, true);
    EXPECT_TRUE(part.hidden->levelManager.Alive()) << "injected though its object never woke";
}

// Records its injection; its injection method may change the scene it is injected in.
class Recorder : public Component
{
public:
    std::vector<std::string>* order = nullptr;
    std::string id;
    std::function<void()> onInject;
    void Inject()
    {
        order->push_back(id);
        // The callback is moved out before the call, so it runs once, and it does not live in the
        // recorder while it runs, even when it destroys the recorder's own object.
        if (onInject) std::exchange(onInject, nullptr)();
    }
};

// What an injection adds after the point the scene's walk has reached is injected in its place in
// scene order; what it destroys, and what it adds where the walk has passed, is not.
TEST_F(SceneBindingTest, InjectionsThatChangeTheSceneAreFollowedInSceneOrder)
{
    struct Case
    {
        const char* name;
        const char* changer; // the recorder whose injection changes the scene
        std::function<void(World&, GameObject* a, GameObject* a1, GameObject* b)> change;
        Rows order;
    };
    // Shared by the recorders of all cases and cleared before each load.
    std::vector<std::string> order;
    // Adding a component does not inject it; the scene's walk does so later, if at all. That
    // leaves time to set order, which Inject dereferences unchecked.
    auto add = [&](GameObject* o, std::string id)
    {
        Recorder* r = o->AddComponent<Recorder>();
        r->order = &order;
        r->id = std::move(id);
        return r;
    };
    // Without a change the injection goes through its list a, a1, b. After a change it walks the
    // live tree again, passing over what comes up to the last injected component. For the child A2
    // made during a1: a and a1 are passed, then a2 and b are injected. In the last case b ends the
    // list, so no second walk starts; one would meet the moved a after b and inject it twice.
    const std::vector<Case> cases = {
        {"nothing", "a", nullptr, {"a", "a1", "b"}},
        {"a component after its own",
         "a",
         [&](World&, GameObject* a, GameObject*, GameObject*) { add(a, "a+"); },
         {"a", "a+", "a1", "b"}},
        {"a component on an object passed",
         "a1",
         [&](World&, GameObject* a, GameObject*, GameObject*) { add(a, "a+"); },
         {"a", "a1", "b"}},
        {"a new root",
         "a",
         [&](World& w, GameObject*, GameObject*, GameObject*) { add(w.CreateObject("C"), "c"); },
         {"a", "a1", "b", "c"}},
        {"a new child after the walk's place",
         "a1",
         [&](World& w, GameObject* a, GameObject*, GameObject*) { add(w.CreateObject("A2", a), "a2"); },
         {"a", "a1", "a2", "b"}},
        {"a later object destroyed",
         "a",
         [&](World& w, GameObject*, GameObject*, GameObject* b) { w.Destroy(b); },
         {"a", "a1"}},
        {"its own object destroyed, then a new root",
         "a1",
         [&](World& w, GameObject*, GameObject* a1, GameObject*)
         {
             // The walk that resumes looks for a1 as its starting point, so it must still enter
             // the destroy-marked A1. If it skipped that subtree, it would never find its place
             // and b and c would stay uninjected.
             w.Destroy(a1);
             add(w.CreateObject("C"), "c");
         },
         {"a", "a1", "b", "c"}},
        {"an object passed moved last",
         "b",
         [&](World&, GameObject* a, GameObject*, GameObject*) { a->SetAsLastSibling(); },
         {"a", "a1", "b"}},
    };
    RegisterInjectable<Recorder>();
    for (const Case& c : cases)
    {
        order.clear();
        Load(c.name,
             [&](World& w, Scene&)
             {
                 GameObject* a = w.CreateObject("A");
                 GameObject* a1 = w.CreateObject("A1", a);
                 GameObject* b = w.CreateObject("B");
                 // Created in scene order: a on root A, a1 on its child, b on root B.
                 Recorder* recorders[] = {add(a, "a"), add(a1, "a1"), add(b, "b")};
                 // Hooks the change to the one recorder named by the case. The object pointers are
                 // captured by value because this builder has returned by the time the scene is
                 // injected; the world and the case outlive the load.
                 for (Recorder* r : recorders)
                     if (r->id == c.changer && c.change)
                         r->onInject = [&w, a, a1, b, &c] { c.change(w, a, a1, b); };
             });
        EXPECT_EQ(order, c.order) << c.name;
        EXPECT_EQ(loaded, true) << c.name;
    }
}

// Added in code and never registered, so the registry learns of it only when the test says so.
class LateInjected : public Component
{
public:
    int injected = 0;
    void Inject() { ++injected; }
};

// What a bind learned of a type's injection holds only until a registration: the next scene's
// component of a type registered in between is injected.
TEST_F(SceneBindingTest, ATypeRegisteredBetweenBindsIsInjectedInTheNextBind)
{
    LateInjected* first = nullptr;
    Load("First", [&](World& w, Scene&) { first = w.CreateObject("O")->AddComponent<LateInjected>(); });
    // Read before the second load, which takes the first scene's objects away. The type is unknown
    // to the registry here, so the component was passed over.
    EXPECT_EQ(first->injected, 0);
    // Has to fall between the two loads: the second bind must ask the registry anew instead of
    // reusing the answer it got for this type in the first.
    RegisterInjectable<LateInjected>();
    LateInjected* second = nullptr;
    Load("Second", [&](World& w, Scene&) { second = w.CreateObject("O")->AddComponent<LateInjected>(); });
    EXPECT_EQ(second->injected, 1);
}

TEST_F(SceneBindingTest, InstallersAreInjectedFromTheParentContext)
{
    MakeProject();
    PartObjects part;
    LoadPart("Part_1", part);
    DiContainer& project = ProjectContainer(world);
    EXPECT_TRUE(part.installer->progressionManager.Alive());
    // Compares addresses: the installer must hold the project's one shared object, not an equal
    // one made for the scene.
    EXPECT_EQ(part.installer->bindPersistence, &project.Resolve<HandOver>());
    EXPECT_EQ(part.installer->where, "project") << "its own context's binding is not visible to it";
    // The container injected is the one doing the injecting, so an installer receives its parent's
    // and not the one it is about to fill.
    EXPECT_EQ(part.installer->container, &project);
}

TEST_F(SceneBindingTest, SceneLookupsFallBackToTheProjectAndShadowIt)
{
    MakeProject();
    PartObjects part;
    LoadPart("Part_1", part);
    // Three kinds of lookup on one component: progression is bound in the project only, "where" in
    // both containers, and the container itself comes from the nearest one.
    Consumer& c = *part.level;
    EXPECT_TRUE(c.progression.Alive()) << "from the project context";
    EXPECT_EQ(c.where, "scene") << "the scene's binding shadows the project's";
    EXPECT_EQ(c.container, part.context->container());
    EXPECT_EQ(c.container->parent(), &ProjectContainer(world));
    EXPECT_EQ(app->where, "project");

    // With no scene context, the scene's components are injected from the project container.
    AppConsumer* plain = nullptr;
    Load("Plain",
         [&](World& w, Scene&) { plain = w.CreateObject("o")->AddComponent<AppConsumer>(trace, "plain"); });
    ASSERT_EQ(loaded, true);
    // No container is made for a scene without a context, so this is the project's own and not a
    // child of it.
    EXPECT_EQ(plain->container, &ProjectContainer(world));
    EXPECT_EQ(plain->where, "project");
}

TEST_F(SceneBindingTest, SingleIsSharedFromTheProjectContextAndMadeOnce)
{
    MakeProject();
    EXPECT_EQ(HandOver::made, 0) << "nothing asked for it yet";
    // First asked from a scene container: made, and injected, in the project context.
    HandOverUser* menu = nullptr;
    // This scene's context binds "where" as "menu" and nothing else, so its request for HandOver
    // has to go up to the project.
    Load("Menu",
         [&](World& w, Scene&)
         {
             GameObject* o = w.CreateObject("SceneContext");
             o->AddComponent<SceneContext>()->installers.push_back(o->AddComponent<WhereInstaller>());
             menu = w.CreateObject("Menu")->AddComponent<HandOverUser>();
         });
    ASSERT_EQ(loaded, true);
    ASSERT_NE(menu->handOver, nullptr);
    // The contrast with the next check is the point: the user sees "menu", while the object made
    // at its request sees "project".
    EXPECT_EQ(menu->where, "menu");
    EXPECT_EQ(menu->handOver->madeIn, "project") << "not the asking scene's binding";
    HandOver* shared = menu->handOver;

    PartObjects first, second;
    LoadPart("Part_1", first);
    EXPECT_EQ(first.installer->bindPersistence, shared);
    LoadPart("Part_2", second); // the first part is gone from here on
    ASSERT_EQ(loaded, true);
    EXPECT_EQ(second.level->handOver, shared);
    // Three scenes asked for it and one object was made.
    EXPECT_EQ(HandOver::made, 1);
}

TEST_F(SceneBindingTest, StoredInstallActionIsHandedOverToTheNextScene)
{
    MakeProject();
    // This Resolve makes the shared HandOver, and the action waits in it until the next
    // LevelInstaller installs.
    ProjectContainer(world).Resolve<HandOver>().gameplayBindings = [](DiContainer& c)
    { c.BindValue<int>(3, "startingPuzzle"); };
    PartObjects first, second;
    LoadPart("Part_1", first);
    EXPECT_EQ(first.level->startingPuzzle, 3);
    EXPECT_FALSE(ProjectContainer(world).Resolve<HandOver>().gameplayBindings) << "taken by the installer";
    // The 3 was bound in the part scene's container, and lookups go from child to parent only, so
    // the project never sees it.
    EXPECT_EQ(ProjectContainer(world).TryResolve<int>("startingPuzzle"), nullptr);

    LoadPart("Part_1", second);
    EXPECT_EQ(second.level->startingPuzzle, -1) << "no hand-over: the optional field keeps its value";
}

// ---- binding errors -------------------------------------------------------------------------------------

struct BrokenCase
{
    const char* name;
    // Called at the end of the scene's builder, after BuildPart and before the scene is bound, so
    // a case changes a complete part.
    void (*breakPart)(World& w, PartObjects& part);
    const char* message; // the text after "Scene 'Broken' discarded before it woke: "
};

TEST_F(SceneBindingTest, ABindingErrorDiscardsTheNewSceneBeforeAnyWake)
{
    // Each message is compared whole. A missing or ambiguous binding is reported once per
    // component that requires it, in scene order and parted by a line break, so Level and
    // Level/Hidden both appear. Failures while installing give one text, since the scene's
    // components are then not injected.
    const BrokenCase cases[] = {
        {"missing required binding", [](World&, PartObjects& part) { part.context->installers.clear(); },
         "scene 'Broken', object 'Level', component BindTest.Consumer, field 'levelManager' "
         "(Engine.Handle<BindTest.LevelManager>): no binding for BindTest.LevelManager in the scene context "
         "of "
         "'Broken' or the project context or the root context\n"
         "scene 'Broken', object 'Level/Hidden', component BindTest.Consumer, field 'levelManager' "
         "(Engine.Handle<BindTest.LevelManager>): no binding for BindTest.LevelManager in the scene context "
         "of "
         "'Broken' or the project context or the root context"},
        {"two bindings of one type",
         [](World& w, PartObjects& part)
         {
             // A child of the context's object, which gives the path 'SceneContext/Second' in the
             // message.
             GameObject* second = w.CreateObject("Second", &part.context->gameObject());
             auto* again = second->AddComponent<ManagerInstaller>();
             // Both installers bind the same component, and it still counts as two bindings: the
             // number of bindings decides, not what they point to.
             again->levelManager = part.installer->levelManager;
             part.context->installers.push_back(again);
         },
         "scene 'Broken', object 'Level', component BindTest.Consumer, field 'levelManager' "
         "(Engine.Handle<BindTest.LevelManager>): 2 bindings of BindTest.LevelManager in the scene context "
         "of "
         "'Broken', from 'BindTest.LevelInstaller on 'SceneContext'' and from 'BindTest.ManagerInstaller on "
         "'SceneContext/Second''\n"
         "scene 'Broken', object 'Level/Hidden', component BindTest.Consumer, field 'levelManager' "
         "(Engine.Handle<BindTest.LevelManager>): 2 bindings of BindTest.LevelManager in the scene context "
         "of "
         "'Broken', from 'BindTest.LevelInstaller on 'SceneContext'' and from 'BindTest.ManagerInstaller on "
         "'SceneContext/Second''"},
        {"bound component reference not set",
         [](World&, PartObjects& part) { part.installer->levelManager = nullptr; },
         "scene 'Broken', object 'Level', component BindTest.Consumer, field 'levelManager' "
         "(Engine.Handle<BindTest.LevelManager>): the component bound as BindTest.LevelManager by "
         "'BindTest.LevelInstaller on 'SceneContext'' is missing or destroyed\n"
         "scene 'Broken', object 'Level/Hidden', component BindTest.Consumer, field 'levelManager' "
         "(Engine.Handle<BindTest.LevelManager>): the component bound as BindTest.LevelManager by "
         "'BindTest.LevelInstaller on 'SceneContext'' is missing or destroyed"},
        {"installer not set",
         [](World&, PartObjects& part)
         { part.context->installers.insert(part.context->installers.begin(), nullptr); },
         "scene 'Broken', object 'SceneContext', component DI.SceneContext, installer 0: not set"},
        {"installer throws", [](World&, PartObjects& part) { part.installer->throwOnInstall = true; },
         "scene 'Broken', object 'SceneContext', component BindTest.LevelInstaller: InstallBindings failed: "
         "no "
         "part data"},
        {"two scene contexts",
         [](World& w, PartObjects&) { w.CreateObject("Extra")->AddComponent<SceneContext>(); },
         "scene 'Broken' holds 2 scene contexts ('SceneContext', 'Extra'); a scene has one"},
    };
    // Needed so that the part's installer finds its own required fields and each case fails for
    // its intended reason alone.
    MakeProject();
    PartObjects good;
    // Shows that an unbroken part loads before the cases are tried.
    LoadPart("Good", good);
    ASSERT_EQ(loaded, true);
    for (const BrokenCase& test : cases)
    {
        SCOPED_TRACE(test.name);
        trace.rows.clear();
        log.Clear();
        PartObjects part;
        Load("Broken",
             [&](World& w, Scene&)
             {
                 BuildPart(w, part);
                 test.breakPart(w, part);
             });
        EXPECT_EQ(loaded, false);
        EXPECT_EQ(world.activeScene()->name(), "");
        // Rows of injection and installing are allowed here, as a scene may fail after some of
        // them; a waking row is not.
        for (const std::string& row : trace.rows)
            EXPECT_EQ(row.find("Awake"), std::string::npos) << row;
        auto errors = log.Texts(LogKind::Error);
        // All problems of a load go into a single log entry. The ASSERT also guards the access to
        // errors[0] below.
        ASSERT_EQ(errors.size(), 1u);
        EXPECT_EQ(errors[0], std::string("Scene 'Broken' discarded before it woke: ") + test.message);
        // A good scene still loads afterwards.
        PartObjects again;
        // Loaded within the loop, so each failure is shown to leave the world and the project
        // context usable for the next case.
        LoadPart("Good", again);
        EXPECT_EQ(loaded, true);
    }
}

TEST_F(SceneBindingTest, AFailedProjectContextRefusesEveryScene)
{
    // BuildProjectContext is not called here: the scene load below triggers the build, and
    // BindScene passes its failure on.
    world.BuildDetached(
        [&](World& w, GameObject*)
        {
            GameObject* project = w.CreateObject("Project", nullptr, {.persistent = true});
            auto* context = project->AddComponent<ProjectContext>();
            // Installers of the project context are injected from the root, which binds nothing.
            auto* installer = project->AddComponent<LevelInstaller>(trace);
            // LevelInstaller requires a ProgressionManager and a HandOver, and neither can be
            // found in the empty root.
            context->installers.push_back(installer);
            return project;
        },
        nullptr);
    PartObjects part;
    LoadPart("Part_1", part);
    EXPECT_EQ(loaded, false);
    // Only the beginning of the error is compared, up to the first missing field; the problem is
    // prefixed with "project context: ".
    EXPECT_TRUE(log.Contains(LogKind::Error,
                             "Scene 'Part_1' discarded before it woke: project context: scene "
                             "'DontDestroyOnLoad', object 'Project', component "
                             "BindTest.LevelInstaller, field 'progressionManager'"));
    // The build is not tried again: the first outcome is kept, and asking for the container throws
    // the stored error.
    EXPECT_THROW(ProjectContainer(world), BindingError);
}

} // namespace BindTest

namespace BindTest
{
TEST_F(SceneBindingTest, AProjectContextMadeAfterTheFirstSceneIsReportedNotUsedSilently)
{
    // Settles the project context while there is none, so the root container takes its place from
    // here on.
    Load("First", [](World&, Scene&) {});
    world.CreateObject("Late", nullptr, {.persistent = true})->AddComponent<ProjectContext>();
    // This bind finds the build already done and reports the late context, which is logged as an
    // error but does not fail the load.
    Load("Second", [](World&, Scene&) {});
    EXPECT_EQ(loaded, true);
    // Asks for the container once more, which passes through the late check again. The count below
    // therefore also shows that the report is made once and not repeated.
    EXPECT_EQ(&ProjectContainer(world), &RootContainer(world));
    EXPECT_EQ(log.Count(LogKind::Error), 1);
    EXPECT_TRUE(log.Contains(LogKind::Error,
                             "The project context on 'Late' came after the project context was built"));
}
} // namespace BindTest
