// Lookups by type: FindFirstActive<T> in scenes of 100 to 10,000 objects (trees of ten, a few
// component types mixed, the one T last in scene order, as a part scene's manager is to a query
// made every frame), the same for a base type with four derived types, FindAllActive<T>, and
// GetComponent<T> on an object of 8 components with T last. Targets: FindFirstActive under 20 ns
// and flat in the scene's size, GetComponent under 10 ns.

#include "engine/core/World.h"

#include <benchmark/benchmark.h>

namespace
{

using namespace Engine;

class Filler : public Component
{
};
class Marker : public Component
{
};
class Other : public Component
{
};
class Target : public Component
{
};
class Shape : public Component
{
};
class Square : public Shape
{
};
class Circle : public Shape
{
};
class Star : public Shape
{
};
class Ring : public Circle
{
};

struct Scene
{
    explicit Scene(int objects)
    {
        GameObject* root = nullptr;
        for (int i = 0; i < objects; ++i)
        {
            if (i % 10 == 0) root = nullptr;
            GameObject* o = world.CreateObject("o", root);
            if (!root) root = o;
            o->AddComponent<Filler>();
            if (i % 3 == 0) o->AddComponent<Marker>();
            if (i % 7 == 0) o->AddComponent<Other>();
            if (i % 5 == 0) o->AddComponent<Square>();
            if (i % 11 == 0) o->AddComponent<Star>();
        }
        GameObject* last = world.CreateObject("last", root);
        last->AddComponent<Target>();
        last->AddComponent<Ring>();
        world.Frame(1.0 / 60);
    }
    World world;
};

void BM_FindFirstActive(benchmark::State& state)
{
    Scene scene(static_cast<int>(state.range(0)));
    for (auto _ : state)
        benchmark::DoNotOptimize(scene.world.FindFirstActive<Target>());
    if (!scene.world.FindFirstActive<Target>()) state.SkipWithError("not found");
}
BENCHMARK(BM_FindFirstActive)->Arg(100)->Arg(1000)->Arg(10000);

// A base type: the first of its four registered subtypes' lists.
void BM_FindFirstActiveOfBase(benchmark::State& state)
{
    Scene scene(static_cast<int>(state.range(0)));
    for (auto _ : state)
        benchmark::DoNotOptimize(scene.world.FindFirstActive<Shape>());
}
BENCHMARK(BM_FindFirstActiveOfBase)->Arg(100)->Arg(1000)->Arg(10000);

void BM_FindAllActiveOfBase(benchmark::State& state)
{
    Scene scene(static_cast<int>(state.range(0)));
    for (auto _ : state)
        benchmark::DoNotOptimize(scene.world.FindAllActive<Shape>());
    state.SetItemsProcessed(state.iterations() *
                            static_cast<std::int64_t>(scene.world.FindAllActive<Shape>().size()));
}
BENCHMARK(BM_FindAllActiveOfBase)->Arg(1000);

class C1 : public Component
{
};
class C2 : public Component
{
};
class C3 : public Component
{
};
class C4 : public Component
{
};
class C5 : public Component
{
};
class C6 : public Component
{
};
class C7 : public Component
{
};

void BM_GetComponentOf8(benchmark::State& state)
{
    World world;
    GameObject* o = world.CreateObject("o");
    o->AddComponent<C1>();
    o->AddComponent<C2>();
    o->AddComponent<C3>();
    o->AddComponent<C4>();
    o->AddComponent<C5>();
    o->AddComponent<C6>();
    o->AddComponent<C7>();
    o->AddComponent<Target>();
    benchmark::DoNotOptimize(o->GetComponent<Target>()); // first use learns the types
    for (auto _ : state)
    {
        benchmark::DoNotOptimize(o);
        benchmark::DoNotOptimize(o->GetComponent<Target>());
    }
}
BENCHMARK(BM_GetComponentOf8);

// A whole frame's toggling of a 10-object subtree (deactivate, activate) in a scene of 10,000
// objects: what keeping the index costs on activation.
void BM_ToggleSubtree(benchmark::State& state)
{
    Scene scene(static_cast<int>(state.range(0)));
    GameObject* middle = scene.world.activeScene()->root(scene.world.activeScene()->rootCount() / 2);
    for (auto _ : state)
    {
        middle->SetActive(false);
        middle->SetActive(true);
        benchmark::DoNotOptimize(scene.world.FindFirstActive<Target>());
    }
}
BENCHMARK(BM_ToggleSubtree)->Arg(1000)->Arg(10000);

} // namespace
