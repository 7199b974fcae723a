#include "engine/core/World.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace Engine;

namespace
{

// Every callback appends "frame step name" rows, so expected orders can be read off by hand.
struct Trace
{
    std::vector<std::string> rows;
    World* world = nullptr;
    void Add(const std::string& who, const std::string& what)
    {
        rows.push_back(std::to_string(world->frameCount()) + " " + what + " " + who);
    }
};

class Probe : public Component
{
public:
    Probe(Trace& t, std::string name) : trace(&t), id(std::move(name)) {}
    Trace* trace;
    std::string id;
    void Awake() override { trace->Add(id, "Awake"); }
    void OnEnable() override { trace->Add(id, "OnEnable"); }
    void Start() override { trace->Add(id, "Start"); }
    void Update() override { trace->Add(id, "Update"); }
    void OnDisable() override { trace->Add(id, "OnDisable"); }
    void OnDestroy() override { trace->Add(id, "OnDestroy"); }
};

constexpr double kStep = 1.0 / 64;

TEST(WorldSmoke, AddComponentWakesAndStartsNextFrame)
{
    World world;
    Trace trace{{}, &world};
    GameObject* o = world.CreateObject("a");
    o->AddComponent<Probe>(trace, "a");
    world.Frame(kStep);
    world.Destroy(o);
    world.Frame(kStep);
    EXPECT_EQ(trace.rows, (std::vector<std::string>{"0 Awake a", "0 OnEnable a", "1 Start a", "1 Update a", "2 OnDisable a", "2 OnDestroy a"}));
}

} // namespace

namespace
{
struct CountingService
{
    explicit CountingService(Engine::World& w) : world(&w) { ++made; }
    Engine::World* world;
    static inline int made = 0;
};

TEST(WorldSmoke, ServiceIsMadeOncePerWorld)
{
    CountingService::made = 0;
    {
        Engine::World a;
        EXPECT_EQ(&a.Service<CountingService>(), &a.Service<CountingService>());
        EXPECT_EQ(a.Service<CountingService>().world, &a);
        Engine::World b;
        b.Service<CountingService>();
    }
    EXPECT_EQ(CountingService::made, 2);
}
} // namespace
