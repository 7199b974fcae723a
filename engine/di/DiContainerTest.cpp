/*
 * Exercises the dependency injection container: binding and resolving by type and id, lookups
 * passing from a child container to its parent, error texts, and the order of injection against
 * component lifecycle calls. The fixture holds one world, a trace of lifecycle rows, and a scene
 * container whose parent is a project container. Small components and plain structs name their
 * dependencies in InjectFields and keep what reached them, so a test can bind in one container,
 * ask through the other, and compare values, addresses or rows. Several tests compare the text of
 * a BindingError, so rewording a message means changing them too.
 */
#include "engine/di/DiContainer.h"

#include "engine/testing/FrameTrace.h"

#include <gtest/gtest.h>
#include <string>
#include <utility>
#include <vector>

using namespace Engine;
using namespace Engine::DI;
using Engine::Testing::FrameTrace;
using Rows = std::vector<std::string>;

namespace ContainerTest
{

class Manager : public Component
{
};

struct Account
{
    int coins = 0;
};

// Records its lifecycle and what it was given.
class Consumer : public Component
{
public:
    // Keeps a pointer to the trace and writes to it as late as OnDestroy, so the trace must
    // outlive the component.
    Consumer(FrameTrace& t, std::string n) : trace(&t), id(std::move(n)) {}
    FrameTrace* trace;
    std::string id;
    Handle<Manager> manager;
    Account* account = nullptr;
    // No test binds -1, so finding it after injection shows that the field was left alone.
    int puzzle = -1;
    DiContainer* container = nullptr;

    // The container passes in an injector that visits each field. Fields named with a third
    // argument are looked up under that id, the others by type alone. A missing manager makes
    // injection fail; the optional ones may stay unbound.
    template <class I> void InjectFields(I& in)
    {
        in.Required("manager", manager);
        in.Optional("account", account);
        in.Optional("startingPuzzle", puzzle, "startingPuzzle");
        in.Optional("container", container);
    }
    // Runs after the fields are set, and the suffix proves it: id "a" with a live manager gives
    // "Inject a manager", without one just "Inject a".
    void Inject() { trace->Add("Inject " + id + (manager.Alive() ? " manager" : "")); }
    void Awake() override { trace->Add("Awake " + id); }
    void OnEnable() override { trace->Add("OnEnable " + id); }
    void Start() override { trace->Add("Start " + id); }
    void OnDestroy() override { trace->Add("OnDestroy " + id); }
};

class ContainerFixture : public ::testing::Test
{
protected:
    ~ContainerFixture() override { world.Quit(); } // tear down while the trace still lives
    // Members are destroyed in reverse order, so the world goes last and the trace before it. The
    // trace and both containers are built on the world, and scene takes the address of project, so
    // this order must stay.
    World world;
    FrameTrace trace{world};
    DiContainer project{world, nullptr, "the project context"};
    DiContainer scene{world, &project, "the scene context"};
};

// ---- bindings and resolution -------------------------------------------------------------------

TEST_F(ContainerFixture, ResolvesEachKindOfBinding)
{
    Account account;
    Manager* manager = world.CreateObject("m")->AddComponent<Manager>();
    project.BindInstance<Account>(account);
    project.BindInstance<Manager>(Handle<Manager>(manager));
    project.BindValue<int>(3);
    project.BindValue<std::string>("named", "title");

    // Comparing addresses shows that a bound instance is handed out itself, not as a copy.
    EXPECT_EQ(&scene.Resolve<Account>(), &account);
    EXPECT_EQ(&scene.Resolve<Manager>(), manager);
    EXPECT_EQ(scene.Resolve<int>(), 3);
    EXPECT_EQ(scene.Resolve<std::string>("title"), "named");
    EXPECT_EQ(scene.TryResolve<std::string>(), nullptr) << "an id binding answers only under its id";
    EXPECT_EQ(scene.TryResolve<double>(), nullptr);
    EXPECT_THROW(scene.Resolve<double>(), BindingError);
}

// The nearest container that binds the type answers. Both bind int, so scene gives 2 and project
// still gives 1; the string is bound in project alone, so scene falls back to it.
TEST_F(ContainerFixture, ChildShadowsParentAndFallsBack)
{
    project.BindValue<int>(1);
    project.BindValue<std::string>("project");
    scene.BindValue<int>(2);
    EXPECT_EQ(scene.Resolve<int>(), 2);
    EXPECT_EQ(project.Resolve<int>(), 1);
    EXPECT_EQ(scene.Resolve<std::string>(), "project");
}

// One pair of competing bindings. The lambdas capture nothing, which lets them convert to these
// plain function pointers.
struct DuplicateCase
{
    const char* name;
    void (*first)(DiContainer&, Account&);
    void (*second)(DiContainer&, Account&);
};

TEST_F(ContainerFixture, TwoBindingsOfOneTypeInOneContextNameBothSources)
{
    auto instance = [](DiContainer& c, Account& a) { c.BindInstance<Account>(a); };
    auto single = [](DiContainer& c, Account&) { c.BindSingle<Account>(); };
    auto value = [](DiContainer& c, Account&) { c.BindValue<Account>(Account{5}); };
    const DuplicateCase cases[] = {
        {"instance twice", instance, instance},
        {"instance and single", instance, single},
        {"value and instance", value, instance},
    };
    for (const DuplicateCase& test : cases)
    {
        SCOPED_TRACE(test.name);
        // Fresh containers for each case, since bindings left from the previous one would raise
        // the count of 2 in the expected message.
        DiContainer parent(world, nullptr, "the parent");
        DiContainer child(world, &parent, "the child");
        Account account;
        {
            // Bindings made while this scope lives carry its text as their source. Each scope sits
            // in its own block so that it ends before the next one names a different installer.
            DiContainer::SourceScope scope(parent, "FirstInstaller on 'Context'");
            test.first(parent, account);
        }
        {
            DiContainer::SourceScope scope(parent, "SecondInstaller on 'Context/Other'");
            test.second(parent, account);
        }
        try
        {
            // Asked through the child, yet the message must name the parent, the context that
            // holds the pair. ADD_FAILURE lets the loop go on to the next case, where FAIL would
            // leave the test.
            child.Resolve<Account>();
            ADD_FAILURE() << "no error";
        }
        catch (const BindingError& e)
        {
            EXPECT_EQ(std::string(e.what()),
                      "2 bindings of ContainerTest.Account in the parent, from 'FirstInstaller "
                      "on 'Context'' and from 'SecondInstaller on 'Context/Other''");
        }
        EXPECT_THROW(child.TryResolve<Account>(), BindingError) << "optional lookups report it too";
        child.BindValue<Account>(Account{7});
        EXPECT_EQ(child.Resolve<Account>().coins, 7) << "a child's binding shadows the competing pair";
    }
}

// Each N makes a distinct type, so one template supplies as many separately bound types as the
// table test needs.
template <int N> struct Tag
{
    int value = 0;
};

// Enough bindings for the container's lookup table to grow twice, with one type bound under many ids
// (one run of equal hashes): every binding is still found, and a duplicate bound after the growth
// still competes.
TEST_F(ContainerFixture, ManyBindingsResolveAcrossTableGrowth)
{
    // Binds one type per index through a fold, with a value derived from the index: Tag<7> holds
    // 70. An entry found under the wrong type would show as a wrong value.
    auto bindTags = [&]<int... N>(std::integer_sequence<int, N...>)
    {
        (project.BindValue<Tag<N>>({N * 10}), ...);
    };
    bindTags(std::make_integer_sequence<int, 20>{});
    for (int i = 0; i < 20; ++i)
        project.BindValue<int>(i, "id" + std::to_string(i));
    // Gathers the tags with a wrong value so that one comparison lists them together. A tag with
    // no binding at all makes Resolve throw instead.
    auto resolveTags = [&]<int... N>(std::integer_sequence<int, N...>)
    {
        Rows wrong;
        ((scene.Resolve<Tag<N>>().value == N * 10 ? void() : wrong.push_back("Tag " + std::to_string(N))),
         ...);
        return wrong;
    };
    EXPECT_EQ(resolveTags(std::make_integer_sequence<int, 20>{}), Rows{});
    for (int i = 0; i < 20; ++i)
        EXPECT_EQ(scene.Resolve<int>("id" + std::to_string(i)), i);
    EXPECT_EQ(scene.TryResolve<int>(), nullptr) << "no binding without an id";
    // The sequence runs from 0 to 19, so Tag<20> is the first type left unbound.
    EXPECT_EQ(scene.TryResolve<Tag<20>>(), nullptr);
    // The second binding of Tag<7> in project, made after 40 others. It must be found next to the
    // first for the lookup to report a conflict.
    project.BindValue<Tag<7>>({1});
    EXPECT_THROW(scene.Resolve<Tag<7>>(), BindingError);
    scene.BindValue<Tag<7>>({2});
    EXPECT_EQ(scene.Resolve<Tag<7>>().value, 2) << "the child's binding shadows the pair";
}

TEST_F(ContainerFixture, DuplicateSourcesDefaultToTheBindingCallSites)
{
    // Bound outside any SourceScope, so its source is the file and line of this call. The check
    // below stops at the colon, so moving the line does not break the test.
    project.BindValue<int>(1);
    {
        DiContainer::SourceScope scope(project, "LevelInstaller on 'SceneContext'");
        project.BindValue<int>(2);
    }
    project.BindValue<int>(3, "other"); // another id does not compete
    try
    {
        project.Resolve<int>();
        FAIL();
    }
    catch (const BindingError& e)
    {
        std::string text = e.what();
        EXPECT_NE(text.find("from 'DiContainerTest.cpp:"), std::string::npos) << text;
        EXPECT_NE(text.find("and from 'LevelInstaller on 'SceneContext''"), std::string::npos) << text;
    }
}

TEST_F(ContainerFixture, DestroyedComponentIsNotHandedOut)
{
    Manager* manager = world.CreateObject("m")->AddComponent<Manager>();
    project.BindInstance<Manager>(*manager);
    EXPECT_EQ(scene.TryResolve<Manager>(), manager);
    // No frame runs between this call and the lookups, so the binding must stop answering as soon
    // as the component is destroyed, not at some later cleanup. TryResolve then gives null, while
    // Resolve throws and names where the component was bound.
    world.Destroy(manager);
    EXPECT_EQ(scene.TryResolve<Manager>(), nullptr);
    try
    {
        scene.Resolve<Manager>();
        FAIL();
    }
    catch (const BindingError& e)
    {
        EXPECT_NE(std::string(e.what()).find(
                      "the component bound as ContainerTest.Manager by 'DiContainerTest.cpp:"),
                  std::string::npos)
            << e.what();
        EXPECT_NE(std::string(e.what()).find("is missing or destroyed"), std::string::npos);
    }
}

// ---- single instances ----------------------------------------------------------------------------

struct Counted
{
    // Shared by every test that makes a Counted, so a test that checks it must reset it first.
    static inline int made = 0;
    Counted() { ++made; }
    // Filled by injection, so its value tells which container's bindings served the single.
    std::string where;
    template <class I> void InjectFields(I& in) { in.Required("where", where, "where"); }
};

TEST_F(ContainerFixture, SingleIsMadeOnceInTheBindingContextWhenFirstAskedFromAChild)
{
    Counted::made = 0;
    project.BindSingle<Counted>();
    project.BindValue<std::string>("project", "where");
    // A decoy: had the single been injected from the asking child, its field would read "scene".
    scene.BindValue<std::string>("scene", "where");
    DiContainer other(world, &project, "another scene");
    EXPECT_EQ(Counted::made, 0) << "made on first request only";

    Counted& first = scene.Resolve<Counted>();
    EXPECT_EQ(first.where, "project") << "injected from the container that binds it, not the asking child";
    EXPECT_EQ(&other.Resolve<Counted>(), &first);
    EXPECT_EQ(&project.Resolve<Counted>(), &first);
    EXPECT_EQ(Counted::made, 1);
}

// Declared ahead because the two structs point at each other. Resolving NeedsA makes one and
// injects it, which asks for NeedsB, whose injection asks for NeedsA again while the first is
// still being made.
struct NeedsB;
struct NeedsA
{
    NeedsB* b = nullptr;
    template <class I> void InjectFields(I& in) { in.Required("b", b); }
};
struct NeedsB
{
    NeedsA* a = nullptr;
    template <class I> void InjectFields(I& in) { in.Required("a", a); }
};

TEST_F(ContainerFixture, SingleThatNeedsItselfIsAnError)
{
    project.BindSingle<NeedsA>();
    project.BindSingle<NeedsB>();
    try
    {
        scene.Resolve<NeedsA>();
        FAIL();
    }
    catch (const BindingError& e)
    {
        EXPECT_NE(
            std::string(e.what()).find("single ContainerTest.NeedsA of the project context needs itself"),
            std::string::npos)
            << e.what();
    }
}

// ---- values and stored install actions --------------------------------------------------------------

struct HandOver
{
    InstallAction gameplayBindings;
};

TEST_F(ContainerFixture, StoredInstallActionRunsLaterAgainstAnotherContainer)
{
    project.BindSingle<HandOver>();
    int puzzle = 3;
    // Captures puzzle by value, so the stored action does not depend on the local variable when it
    // runs later.
    project.Resolve<HandOver>().gameplayBindings = [puzzle](DiContainer& c)
    { c.BindValue<int>(puzzle, "startingPuzzle"); };

    // Later, a scene's installer takes the action and runs it against its own container.
    InstallAction action = std::exchange(scene.Resolve<HandOver>().gameplayBindings, {});
    // The exchange moved the action out and left an empty one in the shared single, so it cannot
    // be taken twice. The check on project's HandOver further down confirms this.
    ASSERT_TRUE(action);
    action(scene);
    EXPECT_EQ(scene.Resolve<int>("startingPuzzle"), 3);
    // The action bound into scene, and lookups go from child to parent, never down, so project
    // does not see the value.
    EXPECT_EQ(project.TryResolve<int>("startingPuzzle"), nullptr);
    EXPECT_FALSE(project.Resolve<HandOver>().gameplayBindings);

    // An action is a value like any other.
    project.BindValue<InstallAction>([](DiContainer& c) { c.BindValue<double>(0.5); });
    // Has no parent, so the double it resolves can have come from nowhere but the action run
    // against it.
    DiContainer target(world, nullptr, "target");
    scene.Resolve<InstallAction>()(target);
    EXPECT_EQ(target.Resolve<double>(), 0.5);
}

// ---- field injection ----------------------------------------------------------------------------------

struct Base
{
    std::vector<std::string> order;
    int first = 0;
    template <class I> void InjectFields(I& in)
    {
        in.Required("first", first, "first");
        order.push_back("base");
    }
};
struct Derived : Base
{
    int second = 0;
    Account* account = nullptr;
    Account copy;
    bool injected = false;
    template <class I> void InjectFields(I& in)
    {
        // This InjectFields hides the one in Base, so the base fields are injected just because of
        // this explicit call. Making it first gives the order "base", "derived", "Inject".
        Base::InjectFields(in);
        order.push_back("derived");
        in.Required("second", second, "second");
        // The field's type decides what arrives: the pointer gets the address of the bound
        // Account, while the value field below is assigned its contents.
        in.Required("account", account);
        in.Optional("copy", copy);
    }
    void Inject()
    {
        injected = true;
        order.push_back("Inject");
    }
};

TEST_F(ContainerFixture, InjectsPlainObjectsBaseFieldsFirstThenTheInjectionMethod)
{
    Account account{4};
    project.BindValue<int>(1, "first");
    project.BindValue<int>(2, "second");
    project.BindInstance<Account>(account);
    Derived d;
    scene.Inject(d);
    EXPECT_EQ(d.order, (std::vector<std::string>{"base", "derived", "Inject"}));
    EXPECT_EQ(d.first, 1);
    EXPECT_EQ(d.second, 2);
    EXPECT_EQ(d.account, &account);
    EXPECT_EQ(d.copy.coins, 4) << "a value field takes a copy of the bound instance";
}

// Injection does not stop at the first missing field. It visits them all, sets those that resolve,
// then throws one error with a line per missing field in visiting order, each listing the searched
// contexts from child to parent.
TEST_F(ContainerFixture, MissingRequiredFieldsAreAllNamedAndTheInjectionMethodDoesNotRun)
{
    Account account;
    project.BindInstance<Account>(account);
    Derived d;
    try
    {
        scene.Inject(d);
        FAIL();
    }
    catch (const BindingError& e)
    {
        EXPECT_EQ(
            std::string(e.what()),
            "object of type ContainerTest.Derived, field 'first' (int): no binding for int with id 'first' "
            "in "
            "the scene context or the project context\n"
            "object of type ContainerTest.Derived, field 'second' (int): no binding for int with id 'second' "
            "in the scene context or the project context");
    }
    EXPECT_FALSE(d.injected);
    EXPECT_EQ(d.account, &account) << "fields that resolve are still set";
}

class Holder : public Component
{
public:
    Handle<Manager> manager;
    template <class I> void InjectFields(I& in) { in.Optional("manager", manager); }
};

TEST_F(ContainerFixture, OptionalFieldsWithoutBindingKeepTheirValues)
{
    Manager* manager = world.CreateObject("m")->AddComponent<Manager>();
    project.BindInstance<Manager>(*manager);
    GameObject* o = world.CreateObject("o");
    // Inactive, so the components added below are injected without waking.
    o->SetActive(false);
    Consumer* c = scene.AddComponent<Consumer>(o, trace, "c");
    EXPECT_EQ(c->puzzle, -1);
    EXPECT_EQ(c->account, nullptr);
    EXPECT_EQ(c->container, &scene) << "a component receives the container that injected it";

    // A destroyed optional component keeps the field's value, with a warning.
    world.Destroy(manager);
    // Must exist before the next injection, since the warning is logged during that call.
    LogCapture log;
    Holder* h = scene.AddComponent<Holder>(o);
    EXPECT_FALSE(h->manager);
    EXPECT_TRUE(log.Contains(LogKind::Warning, "field 'manager'"));
}

// ---- through the container: before wake ---------------------------------------------------------------

TEST_F(ContainerFixture, AddComponentInjectsBeforeWake)
{
    project.BindInstance<Manager>(*world.CreateObject("m")->AddComponent<Manager>());
    GameObject* active = world.CreateObject("active");
    GameObject* inactive = world.CreateObject("inactive");
    inactive->SetActive(false);
    // A row reads as frame number, phase, then event. Consumer a wakes inside this call, so its
    // Inject row must come before its Awake row.
    scene.AddComponent<Consumer>(active, trace, "a");
    scene.AddComponent<Consumer>(inactive, trace, "b");
    trace.Frames(1);
    // Consumer b was injected back in frame 0, when it was added. Activating it now gives Awake
    // and OnEnable at once, with no second Inject, and its Start waits for frame 2.
    inactive->SetActive(true);
    trace.Frames(1);
    EXPECT_EQ(trace.rows, (Rows{"0 idle Inject a manager", "0 idle Awake a", "0 idle OnEnable a",
                                "0 idle Inject b manager", "1 starts Start a", "1 idle Awake b",
                                "1 idle OnEnable b", "2 starts Start b"}));
}

TEST_F(ContainerFixture, InstantiateInjectsTheWholeSubtreeBeforeAnyWake)
{
    project.BindInstance<Manager>(*world.CreateObject("m")->AddComponent<Manager>());
    GameObject* parent = world.CreateObject("parent");
    // Adds components straight to the objects, not through the container, so the container has to
    // hold back their wake until the whole subtree is built and injected.
    auto build = [this](World& w, GameObject* under)
    {
        GameObject* root = w.CreateObject("root", under);
        root->AddComponent<Consumer>(trace, "root");
        GameObject* hidden = w.CreateObject("hidden", root);
        hidden->SetActive(false);
        hidden->AddComponent<Consumer>(trace, "hidden");
        w.CreateObject("child", root)->AddComponent<Consumer>(trace, "child");
        return root;
    };
    // The build function returns a bare object, so its components are known by their runtime type
    // alone. Registering the type lets the container find how to inject them.
    RegisterInjectable<Consumer>();
    GameObject* root = scene.Instantiate(build, parent);
    ASSERT_NE(root, nullptr);
    EXPECT_TRUE(root->activeInHierarchy());
    // The hidden consumer is injected with the rest but has no Awake row, as its object is
    // inactive. The others wake in two passes, each Awake before the first OnEnable.
    EXPECT_EQ(trace.rows, (Rows{"0 idle Inject root manager", "0 idle Inject hidden manager",
                                "0 idle Inject child manager", "0 idle Awake root", "0 idle Awake child",
                                "0 idle OnEnable root", "0 idle OnEnable child"}));

    // Under an inactive parent: injected now, woken when the parent activates.
    parent->SetActive(false);
    trace.rows.clear();
    GameObject* later = scene.Instantiate(build, parent);
    EXPECT_EQ(trace.rows, (Rows{"0 idle Inject root manager", "0 idle Inject hidden manager",
                                "0 idle Inject child manager"}));
    trace.rows.clear();
    parent->SetActive(true);
    EXPECT_EQ(trace.rows, (Rows{"0 idle Awake root", "0 idle Awake child", "0 idle OnEnable root",
                                "0 idle OnEnable child", "0 idle OnEnable root", "0 idle OnEnable child"}))
        << "the later instance wakes for the first time, the first enables again";
    EXPECT_TRUE(later->activeInHierarchy());
}

TEST_F(ContainerFixture, BindingErrorThroughTheContainerDestroysBeforeAnyWake)
{
    GameObject* o = world.CreateObject("o");
    // No Manager is bound in this test, so the required field fails, and the half-made component
    // must not stay on the object.
    EXPECT_THROW(scene.AddComponent<Consumer>(o, trace, "added"), BindingError);
    EXPECT_EQ(o->GetComponent<Consumer>(), nullptr);

    // Instantiate throws and returns nothing, so the build function leaves the root here for the
    // checks that follow.
    GameObject* made = nullptr;
    auto build = [&](World& w, GameObject* under)
    {
        made = w.CreateObject("root", under);
        made->AddComponent<Consumer>(trace, "instanced");
        return made;
    };
    EXPECT_THROW(scene.Instantiate(build, o), BindingError);
    ASSERT_NE(made, nullptr);
    EXPECT_TRUE(made->IsDestroyMarked());
    // The failed root is marked at once but leaves its parent's children during the frame, so the
    // child count is checked after it.
    trace.Frames(1);
    EXPECT_EQ(o->childCount(), 0u);
    // The message is evaluated only when the check fails, so front() is never called on an empty
    // list.
    EXPECT_TRUE(trace.rows.empty()) << "nothing woke, so nothing is destroyed either: " << trace.rows.front();
}

TEST_F(ContainerFixture, InjectServesExistingComponentsBeforeTheirStart)
{
    project.BindInstance<Manager>(*world.CreateObject("m")->AddComponent<Manager>());
    // Added without the container, so it wakes at once with empty fields. Start waits for the next
    // frame, which leaves room to inject it first.
    Consumer* c = world.CreateObject("o")->AddComponent<Consumer>(trace, "late");
    scene.Inject(*c);
    trace.Frames(1);
    EXPECT_EQ(trace.rows, (Rows{"0 idle Awake late", "0 idle OnEnable late", "0 idle Inject late manager",
                                "1 starts Start late"}));
}

TEST_F(ContainerFixture, RecordingContainerOnlyRecords)
{
    BindingList list;
    // Set before the bindings are made, because each recorded entry takes its source from here.
    list.source = "Recorded on 'X'";
    DiContainer recorder(world, list);
    Account account;
    recorder.BindInstance<Account>(account);
    // An empty handle does not throw here. The entry is recorded with emptyReference set, so the
    // problem can be reported later.
    recorder.BindInstance<Manager>(Handle<Manager>());
    recorder.BindSingle<Counted>();
    recorder.BindValue<int>(1, "n");
    // Entries keep the order of the calls, so index 1 is the Manager and index 3 the int.
    ASSERT_EQ(list.entries.size(), 4u);
    EXPECT_EQ(list.entries[1].kind, BindingKind::Component);
    EXPECT_TRUE(list.entries[1].emptyReference);
    EXPECT_EQ(list.entries[3].id, "n");
    EXPECT_EQ(list.entries[0].source, "Recorded on 'X'");
    // Even the value just recorded under "n" cannot be resolved from a recording container.
    EXPECT_THROW(recorder.Resolve<int>("n"), BindingError);
}

} // namespace ContainerTest
