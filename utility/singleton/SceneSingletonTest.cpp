/*
 * Runs the scene singleton base, and the find-or-create one, inside real worlds with small
 * component classes. Scene tests build objects in a callback and step frames until wakes and
 * destruction have happened; the others add components straight to the world, where the wake runs
 * during AddComponent. Registrations are statics of each class and outlive a world, so the tests
 * rely on a handle to a destroyed component counting as empty. The log capture tells apart
 * outcomes that all answer null.
 */
#include "utility/singleton/SceneSingleton.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "utility/singleton/Singleton.h"

#include <gtest/gtest.h>
#include <memory>

namespace Norvale::Singleton
{
namespace
{

// A power of two, so the step of 0.015625 seconds is exact in binary.
constexpr double kDelta = 1.0 / 64;

// Counts the calls to Initialise, including any the base would refuse, so a needless second call
// shows up.
class Manager : public SceneSingleton<Manager>
{
public:
    int initialiseCalls = 0;
    bool Initialise() override
    {
        ++initialiseCalls;
        return SceneSingleton::Initialise();
    }
    // Works only before Initialise runs, because that is where the flag is read and the object
    // marked persistent.
    void KeepWithScene() { preventDestroyOnLoad = false; }
};

// Its wake registers it but skips Initialise, which makes a registered yet uninitialised instance
// possible.
class Lazy : public SceneSingleton<Lazy>
{
public:
    bool AutoInitialise() const override { return false; }
};

// Never lets the base's Initialise run, so both the wake and the lookup take their error path
// before registering.
class Refusing : public SceneSingleton<Refusing>
{
public:
    bool Initialise() override { return false; }
};

// Reaches the manager from its own wake, before the manager's wake runs.
class EarlyCaller : public Engine::Component
{
public:
    Manager* seen = nullptr;
    void Awake() override { seen = Manager::Instance(); }
};

// The frames after the load let the scene be built, its components wake and objects marked for
// destruction go before the caller checks anything.
void LoadAndSettle(Engine::World& world, const char* name,
                   std::function<void(Engine::World&, Engine::Scene&)> build)
{
    world.LoadScene(std::make_unique<Engine::CodeSceneSource>(name, std::move(build)));
    world.Frame(kDelta);
    world.Frame(kDelta);
}

TEST(SceneSingleton, DuplicateInASecondSceneIsDestroyedAndInstanceStaysTheFirst)
{
    Engine::World world;
    Engine::LogCapture log;
    Manager* first = nullptr;
    // A handle, not a pointer, because the object is expected to be gone when the test asks about
    // it.
    Engine::Handle<Engine::GameObject> secondObject;
    LoadAndSettle(world, "A",
                  [&](Engine::World& w, Engine::Scene&)
                  { first = w.CreateObject("M1")->AddComponent<Manager>(); });
    EXPECT_TRUE(first->Initialised());
    // Initialise marked the object persistent, which is what lets it live on when scene B replaces
    // A.
    EXPECT_TRUE(first->gameObject().persistent());
    EXPECT_EQ(Manager::Instance(), first);
    LoadAndSettle(world, "B",
                  [&](Engine::World& w, Engine::Scene&)
                  {
                      auto* o = w.CreateObject("M2");
                      o->AddComponent<Manager>();
                      secondObject = Engine::Handle<Engine::GameObject>(o);
                  });
    // The wake of M2 found M1 registered, so it logged the error and destroyed its own object
    // without calling Initialise.
    EXPECT_FALSE(secondObject.Alive());
    EXPECT_EQ(Manager::Instance(), first);
    EXPECT_EQ(
        log.Texts(Engine::LogKind::Error),
        std::vector<std::string>{
            "Duplicate instance of the singleton class [Norvale.Singleton.(anonymous namespace).Manager]. "
            "Destroying additional copy..."});
    EXPECT_EQ(first->initialiseCalls, 1);
}

TEST(SceneSingleton, InstanceFromAnotherComponentsWakeFindsAndInitialisesIt)
{
    Engine::World world;
    Engine::LogCapture log;
    EarlyCaller* caller = nullptr;
    Manager* manager = nullptr;
    LoadAndSettle(world, "A",
                  [&](Engine::World& w, Engine::Scene&)
                  {
                      // Created before the manager so that its wake comes first. Its `Instance`
                      // call then finds, initialises and registers a manager that has not woken
                      // yet, and the manager's later wake sees itself registered and returns.
                      caller = w.CreateObject("Caller")->AddComponent<EarlyCaller>();
                      manager = w.CreateObject("M")->AddComponent<Manager>();
                  });
    EXPECT_EQ(caller->seen, manager);
    EXPECT_EQ(manager->initialiseCalls, 1); // its own wake did nothing more
    EXPECT_EQ(log.Count(Engine::LogKind::Error), 0);
    EXPECT_EQ(Manager::Instance(), manager);
}

TEST(SceneSingleton, LookupRules)
{
    Engine::World world;
    Engine::LogCapture log;
    // No instance anywhere: every call logs; HasInstance stays silent.
    EXPECT_EQ(Manager::Instance(), nullptr);
    EXPECT_EQ(Manager::Instance(), nullptr);
    EXPECT_FALSE(Manager::HasInstance());
    EXPECT_EQ(log.Texts(Engine::LogKind::Error),
              (std::vector<std::string>{"Found no instance of Manager in scene",
                                        "Found no instance of Manager in scene"}));
    log.Clear();

    // AutoInitialise false: registered uninitialised until someone initialises it.
    Lazy* lazy = world.CreateObject("L")->AddComponent<Lazy>();
    // The wake already registered it, and `Instance` answers a registered component without trying
    // to initialise it.
    EXPECT_EQ(Lazy::Instance(), lazy);
    EXPECT_FALSE(lazy->Initialised());
    EXPECT_TRUE(lazy->Initialise());
    EXPECT_FALSE(lazy->Initialise()); // a second call changes nothing
    EXPECT_TRUE(lazy->Initialised());

    // Initialise refused: not registered, the object stays, and the next lookup tries again.
    Refusing* refusing = world.CreateObject("R")->AddComponent<Refusing>();
    // The wake left it unregistered, so this call finds it in the world, tries Initialise once
    // more and logs a second error.
    EXPECT_EQ(Refusing::Instance(), nullptr);
    EXPECT_TRUE(refusing->IsAlive());
    EXPECT_EQ(log.Count(Engine::LogKind::Error), 2); // its wake, then the lookup, both refused
    // Matches up to the object name only; the class name follows it in the full message.
    EXPECT_TRUE(log.Contains(Engine::LogKind::Error, "Unable to initialise the singleton object ['R'"));
}

TEST(SceneSingleton, StaleAndSceneBoundRegistrations)
{
    Engine::World world;
    Engine::LogCapture log;
    // An uninitialised registered instance that is destroyed leaves a stale registration counted as empty.
    Lazy* lazy = world.CreateObject("L")->AddComponent<Lazy>();
    EXPECT_TRUE(Lazy::HasInstance());
    // OnDestroy calls Shutdown only for an initialised component, so nothing resets the
    // registration here. The handle must report the component dead by itself.
    world.Destroy(&lazy->gameObject());
    world.Frame(kDelta);
    EXPECT_FALSE(Lazy::HasInstance());
    Lazy* next = world.CreateObject("L2")->AddComponent<Lazy>();
    // The dead handle reads as null in the wake of L2, which therefore registers instead of taking
    // itself for a duplicate.
    EXPECT_EQ(Lazy::Instance(), next);

    // preventDestroyOnLoad false: goes with its scene and is shut down.
    Manager* bound = nullptr;
    LoadAndSettle(world, "A",
                  [&](Engine::World& w, Engine::Scene&)
                  {
                      bound = w.CreateObject("M")->AddComponent<Manager>();
                      // Inside a scene build the wake has not run yet, so the flag still changes
                      // in time.
                      bound->KeepWithScene();
                  });
    EXPECT_TRUE(Manager::HasInstance());
    EXPECT_FALSE(bound->gameObject().persistent());
    LoadAndSettle(world, "B", [](Engine::World&, Engine::Scene&) {});
    // The manager was initialised, so its OnDestroy went through Shutdown, which cleared the
    // registration. From here `bound` points at a destroyed component and must not be used.
    EXPECT_FALSE(Manager::HasInstance());
}

// The flag is a static of each template instance, so quitting with a live Manager leaves the flag
// of Lazy alone. The class never sets it back to false, so the first check needs that no earlier
// test quit a world holding a Manager.
TEST(SceneSingleton, QuitFlagIsPerType)
{
    auto world = std::make_unique<Engine::World>();
    world->CreateObject("M")->AddComponent<Manager>();
    EXPECT_FALSE(Manager::ApplicationIsClosing());
    world->Quit();
    EXPECT_TRUE(Manager::ApplicationIsClosing());
    EXPECT_FALSE(Lazy::ApplicationIsClosing());
}

class Service : public Singleton<Service>
{
};

TEST(Singleton, FindsOrCreatesAndDestroysLaterCopies)
{
    Engine::World world;
    // With no Service in the world this creates an object named after the class, and the wake
    // marks it persistent.
    Service* made = Service::Instance();
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(made->gameObject().name(), "Service");
    EXPECT_TRUE(made->gameObject().persistent());
    EXPECT_EQ(Service::Instance(), made);
    auto* copy = world.CreateObject("Copy");
    copy->AddComponent<Service>();
    // The copy is only marked at this point. No frame has run, so the pointer can still be asked.
    EXPECT_TRUE(copy->IsDestroyMarked());
    EXPECT_EQ(Service::Instance(), made);
}

} // namespace
} // namespace Norvale::Singleton
