// Injection through a scene container over a project container, shaped like a part load: a subtree
// of objects whose components mostly inject nothing, some of them with fields bound in the scene
// container or only in its parent, among a few dozen other bindings. BM_InjectSubtree injects the
// whole subtree (the walk a scene bind and a template instance make); BM_FindContexts asks the scene
// for its scene contexts, which it has none of, the way every bind starts. Instructions per
// component, load-independent:
//
//     valgrind --tool=callgrind --toggle-collect='*InjectAll*'
//     build/release/bench/bench_InjectionBench --benchmark_filter=BM_InjectSubtree --benchmark_min_time=0
//
// (the total over the counter "components").

#include "engine/core/World.h"
#include "engine/di/DiContainer.h"
#include "engine/di/LiveComponents.h"
#include "engine/di/SceneContext.h"

#include <benchmark/benchmark.h>

using namespace Engine;
using namespace Engine::DI;

namespace
{

template <int N> struct Service
{
    int value = N;
};

class Manager : public Component
{
};

struct Account
{
    int coins = 0;
};

// Injects a component from the scene container, an object and an id'd value from its parent.
class Consumer : public Component
{
public:
    Handle<Manager> manager;
    Account* account = nullptr;
    int puzzle = -1;
    template <class I> void InjectFields(I& in)
    {
        in.Required("manager", manager);
        in.Required("account", account);
        in.Optional("startingPuzzle", puzzle, "startingPuzzle");
    }
};

class Plain : public Component
{
};

template <int... N> void BindServices(DiContainer& container, std::integer_sequence<int, N...>)
{
    (container.BindValue<Service<N>>(Service<N>{}), ...);
}

struct InjectionScene
{
    static constexpr int kObjects = 200;

    InjectionScene()
    {
        RegisterInjectable<Consumer>();
        BindServices(project, std::make_integer_sequence<int, 24>{});
        project.BindInstance<Account>(account);
        project.BindValue<int>(3, "startingPuzzle");
        Manager* manager = world.CreateObject("Manager")->AddComponent<Manager>();
        scene.BindInstance<Manager>(Handle<Manager>(manager));
        root = world.CreateObject("Root");
        for (int i = 0; i < kObjects; ++i)
        {
            GameObject* o = world.CreateObject("Item", root);
            o->AddComponent<Plain>();
            if (i % 4 == 0) o->AddComponent<Consumer>();
            components += static_cast<long>(o->componentCount());
        }
    }
    ~InjectionScene() { world.Quit(); }

    World world;
    Account account;
    DiContainer project{world, nullptr, "the project context"};
    DiContainer scene{world, &project, "the scene context"};
    GameObject* root = nullptr;
    long components = 0;
};

[[gnu::noinline]] void InjectAll(InjectionScene& s)
{
    s.scene.InjectGameObject(s.root);
}

void BM_InjectSubtree(benchmark::State& state)
{
    InjectionScene s;
    long components = 0;
    for (auto _ : state)
    {
        InjectAll(s);
        components += s.components;
    }
    state.counters["components"] = static_cast<double>(components);
    state.counters["per_component_ns"] = benchmark::Counter(
        static_cast<double>(components), benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_InjectSubtree);

void BM_FindContexts(benchmark::State& state)
{
    InjectionScene s;
    long components = 0;
    for (auto _ : state)
    {
        benchmark::DoNotOptimize(LiveComponentsIn<SceneContext>(*s.world.activeScene()));
        components += s.components;
    }
    state.counters["per_component_ns"] = benchmark::Counter(
        static_cast<double>(components), benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_FindContexts);

} // namespace
