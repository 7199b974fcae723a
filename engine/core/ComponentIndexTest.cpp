// The world's type index against what a walk of the scenes would answer: scene order across scenes
// and reparenting, activation, destroy marks, persistent objects, components not woken yet, and
// queries for bases and interfaces; and answers remembered on its epoch against fresh lookups.

#include "engine/core/ComponentIndex.h"

#include "engine/core/RememberedFirst.h"
#include "engine/core/World.h"

#include <functional>
#include <gtest/gtest.h>
#include <string>
#include <vector>

using namespace Engine;

namespace
{

class Tagged : public Component
{
public:
    explicit Tagged(std::string name = {}) : name(std::move(name)) {}
    std::string name;
};

class IShiny
{
public:
    virtual ~IShiny() = default;
    virtual int Shine() const = 0;
};

// Derived types, one of them with the interface after another base, so its place is not the
// component's own.
class Gem : public Tagged
{
public:
    using Tagged::Tagged;
};
class Coin : public Tagged, public IShiny
{
public:
    using Tagged::Tagged;
    int Shine() const override { return 7; }
};
class Plain : public Component
{
};

// What the lookups must answer: a walk of every scene in order, depth-first, skipping inactive
// and destroy-marked objects and dead components.
template <class T> std::vector<T*> Walked(const World& world)
{
    std::vector<T*> out;
    std::function<void(GameObject*)> visit = [&](GameObject* o)
    {
        if (o->IsDestroyMarked() || !o->activeInHierarchy()) return;
        for (std::size_t i = 0; i < o->componentCount(); ++i)
            if (Component* c = o->component(i); !c->IsDead())
                if (T* t = dynamic_cast<T*>(c)) out.push_back(t);
        for (std::size_t i = 0; i < o->childCount(); ++i)
            visit(o->child(i));
    };
    for (std::size_t s = 0; s < world.sceneCount(); ++s)
        for (std::size_t i = 0; i < world.scene(s).rootCount(); ++i)
            visit(world.scene(s).root(i));
    return out;
}

std::vector<std::string> Names(const std::vector<Tagged*>& found)
{
    std::vector<std::string> names;
    for (Tagged* t : found)
        names.push_back(t->name);
    return names;
}

class ComponentIndexTest : public ::testing::Test
{
protected:
    ~ComponentIndexTest() override { world.Quit(); }

    std::vector<std::string> Found()
    {
        std::vector<Tagged*> all = world.FindAllActive<Tagged>();
        EXPECT_EQ(all, Walked<Tagged>(world));
        Tagged* first = world.FindFirstActive<Tagged>();
        EXPECT_EQ(first, all.empty() ? nullptr : all.front());
        return Names(all);
    }

    World world;
};

using Names_ = std::vector<std::string>;

TEST_F(ComponentIndexTest, SceneOrderIsTreeOrderNotCreationOrder)
{
    GameObject* a = world.CreateObject("a");
    GameObject* b = world.CreateObject("b");
    b->AddComponent<Tagged>("b");
    a->AddComponent<Gem>("a");
    GameObject* a1 = world.CreateObject("a1", a); // made last, yet before b in the tree
    a1->AddComponent<Coin>("a1");
    a->AddComponent<Tagged>("a second"); // an object's own components come before its children's
    world.CreateObject("p", nullptr, {.persistent = true})->AddComponent<Tagged>("persistent");
    EXPECT_EQ(Found(), (Names_{"persistent", "a", "a second", "a1", "b"}));
    EXPECT_EQ(world.FindAllActive<Gem>().size(), 1u);
    EXPECT_EQ(world.FindFirstActive<Plain>(), nullptr);
}

TEST_F(ComponentIndexTest, ALoadedSceneIsListedAsAWalkOfItWouldBe)
{
    // Builds whose trees come out in other orders than they were made in, after persistent objects.
    struct Case
    {
        const char* what;
        std::function<void(World&)> build;
        Names_ expected;
    };
    const std::vector<Case> cases = {
        {"nested, with an inactive branch and a disabled component",
         [](World& w)
         {
             GameObject* a = w.CreateObject("a");
             a->AddComponent<Tagged>("a");
             GameObject* hidden = w.CreateObject("hidden", a);
             hidden->AddComponent<Gem>("hidden");
             w.CreateObject("under hidden", hidden)->AddComponent<Tagged>("under hidden");
             hidden->SetActive(false);
             w.CreateObject("a1", a)->AddComponent<Coin>("a1");
             w.CreateObject("b")->AddComponent<Tagged>("b");
             a->AddComponent<Gem>("a second")->SetEnabled(false); // still listed: enabled or not
         },
         {"kept", "a", "a second", "a1", "b"}},
        {"reparented during the build",
         [](World& w)
         {
             GameObject* x = w.CreateObject("x");
             x->AddComponent<Tagged>("x");
             GameObject* y = w.CreateObject("y");
             y->AddComponent<Tagged>("y");
             GameObject* y1 = w.CreateObject("y1", y);
             y1->AddComponent<Gem>("y1");
             x->SetParent(y1);
         },
         {"kept", "y", "y1", "x"}},
        {"siblings moved to the end during the build",
         [](World& w)
         {
             GameObject* a = w.CreateObject("a");
             a->AddComponent<Tagged>("a");
             GameObject* b = w.CreateObject("b");
             b->AddComponent<Tagged>("b");
             GameObject* a1 = w.CreateObject("a1", a);
             a1->AddComponent<Tagged>("a1");
             w.CreateObject("a2", a)->AddComponent<Tagged>("a2");
             a->SetAsLastSibling();
             a1->SetAsLastSibling();
         },
         {"kept", "b", "a", "a2", "a1"}},
    };
    GameObject* kept = world.CreateObject("kept", nullptr, {.persistent = true});
    kept->AddComponent<Tagged>("kept");
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        world.LoadScene(std::make_unique<CodeSceneSource>("Level", [&](World& w, Scene&) { c.build(w); }));
        world.Frame(1.0 / 64);
        EXPECT_EQ(Found(), c.expected);
        EXPECT_EQ(world.FindAllActive<Gem>(), Walked<Gem>(world));
        EXPECT_EQ(world.FindAllActive<IShiny>().size(), Walked<IShiny>(world).size());
    }
}

TEST_F(ComponentIndexTest, AnObjectMovedToTheEndOfItsSiblingsMovesThereInTheIndex)
{
    GameObject* a = world.CreateObject("a");
    a->AddComponent<Tagged>("a");
    world.CreateObject("a child", a)->AddComponent<Tagged>("a child");
    world.CreateObject("b")->AddComponent<Tagged>("b");
    EXPECT_EQ(Found(), (Names_{"a", "a child", "b"}));
    a->SetAsLastSibling();
    EXPECT_EQ(Found(), (Names_{"b", "a", "a child"}));
}

TEST_F(ComponentIndexTest, ActivationTakesObjectsOutAndBackInPlace)
{
    GameObject* a = world.CreateObject("a");
    a->AddComponent<Tagged>("a");
    GameObject* mid = world.CreateObject("mid");
    mid->AddComponent<Tagged>("mid");
    GameObject* child = world.CreateObject("child", mid);
    child->AddComponent<Gem>("child");
    world.CreateObject("z")->AddComponent<Tagged>("z");

    mid->SetActive(false);
    EXPECT_EQ(Found(), (Names_{"a", "z"}));
    child->SetActive(false); // inactive under an inactive parent
    mid->SetActive(true);
    EXPECT_EQ(Found(), (Names_{"a", "mid", "z"}));
    child->SetActive(true);
    EXPECT_EQ(Found(), (Names_{"a", "mid", "child", "z"}));
    // A disabled component is still found: the lookup asks for its object's activity only.
    mid->GetComponent<Tagged>()->SetEnabled(false);
    EXPECT_EQ(Found(), (Names_{"a", "mid", "child", "z"}));
    // Added to an inactive object: found once the object is active.
    mid->SetActive(false);
    mid->AddComponent<Tagged>("added");
    EXPECT_EQ(Found(), (Names_{"a", "z"}));
    mid->SetActive(true);
    EXPECT_EQ(Found(), (Names_{"a", "mid", "added", "child", "z"}));
    world.Frame(1.0 / 64);
    EXPECT_EQ(Found(), (Names_{"a", "mid", "added", "child", "z"}));
}

TEST_F(ComponentIndexTest, ReparentingMovesTheSubtreeToItsNewPlace)
{
    GameObject* a = world.CreateObject("a");
    a->AddComponent<Tagged>("a");
    GameObject* b = world.CreateObject("b");
    b->AddComponent<Tagged>("b");
    GameObject* moved = world.CreateObject("moved");
    moved->AddComponent<Tagged>("moved");
    world.CreateObject("moved child", moved)->AddComponent<Coin>("moved child");
    GameObject* hidden = world.CreateObject("hidden");
    hidden->SetActive(false);

    moved->SetParent(a); // last among a's children, before b
    EXPECT_EQ(Found(), (Names_{"a", "moved", "moved child", "b"}));
    moved->SetParent(nullptr); // back to the roots, last
    EXPECT_EQ(Found(), (Names_{"a", "b", "moved", "moved child"}));
    b->SetParent(moved);
    EXPECT_EQ(Found(), (Names_{"a", "moved", "moved child", "b"}));
    moved->SetParent(hidden); // under an inactive parent: out with its subtree
    EXPECT_EQ(Found(), (Names_{"a"}));
    hidden->SetActive(true);
    EXPECT_EQ(Found(), (Names_{"a", "moved", "moved child", "b"}));
}

TEST_F(ComponentIndexTest, PersistentObjectsComeFirstAndStayAcrossLoads)
{
    world.CreateObject("level")->AddComponent<Tagged>("level");
    GameObject* kept = world.CreateObject("kept");
    kept->AddComponent<Tagged>("kept");
    world.CreateObject("kept child", kept)->AddComponent<Gem>("kept child");
    world.MarkPersistent(kept);
    EXPECT_EQ(Found(), (Names_{"kept", "kept child", "level"}));

    world.LoadScene(std::make_unique<CodeSceneSource>(
        "Next", [](World& w, Scene&) { w.CreateObject("next")->AddComponent<Tagged>("next"); }));
    world.Frame(1.0 / 64);
    EXPECT_EQ(Found(), (Names_{"kept", "kept child", "next"}));
    // An object put under a persistent one moves to the persistent scene with it.
    GameObject* late = world.CreateObject("late");
    late->AddComponent<Tagged>("late");
    late->SetParent(kept);
    EXPECT_EQ(Found(), (Names_{"kept", "kept child", "late", "next"}));
}

TEST_F(ComponentIndexTest, DestroyMarksLeaveTheIndexAtOnce)
{
    GameObject* a = world.CreateObject("a");
    Tagged* first = a->AddComponent<Tagged>("a");
    a->AddComponent<Tagged>("a second");
    GameObject* b = world.CreateObject("b");
    b->AddComponent<Tagged>("b");
    world.CreateObject("b child", b)->AddComponent<Gem>("b child");
    world.CreateObject("c")->AddComponent<Tagged>("c");

    world.Destroy(first);
    EXPECT_EQ(Found(), (Names_{"a second", "b", "b child", "c"}));
    world.Destroy(b);
    EXPECT_EQ(Found(), (Names_{"a second", "c"}));
    b->SetActive(false); // a dead object's changes bring nothing back
    b->SetActive(true);
    EXPECT_EQ(Found(), (Names_{"a second", "c"}));
    world.Frame(1.0 / 64); // freed
    EXPECT_EQ(Found(), (Names_{"a second", "c"}));
    world.CreateObject("d")->AddComponent<Tagged>("d");
    EXPECT_EQ(Found(), (Names_{"a second", "c", "d"}));
}

// Seen from the first wake of an activation batch and from a scene build's injection time: the
// components not woken yet are found, in scene order; those on inactive objects are not.
class Looker : public Component
{
public:
    std::function<void()> onAwake;
    void Awake() override
    {
        if (onAwake) onAwake();
    }
};

TEST_F(ComponentIndexTest, ComponentsNotYetWokenAreFound)
{
    std::vector<std::string> seenInAwake;
    world.LoadScene(std::make_unique<CodeSceneSource>(
        "Level",
        [&](World& w, Scene&)
        {
            GameObject* first = w.CreateObject("first");
            first->AddComponent<Looker>()->onAwake = [&] { seenInAwake = Names(w.FindAllActive<Tagged>()); };
            w.CreateObject("later")->AddComponent<Tagged>("later");
            GameObject* off = w.CreateObject("off");
            off->AddComponent<Tagged>("off");
            off->SetActive(false);
            w.CreateObject("last", first)->AddComponent<Coin>("last");
        }));
    world.Frame(1.0 / 64);
    EXPECT_EQ(seenInAwake, (Names_{"last", "later"}));

    // Built detached: found once its place is active, before ActivateBuilt wakes it.
    GameObject* built = world.BuildDetached(
        [](World& w, GameObject* parent)
        {
            GameObject* o = w.CreateObject("built", parent);
            o->AddComponent<Tagged>("built");
            return o;
        },
        nullptr);
    EXPECT_EQ(Found(), (Names_{"last", "later", "built"}));
    world.ActivateBuilt(built);
    EXPECT_EQ(Found(), (Names_{"last", "later", "built"}));
}

TEST_F(ComponentIndexTest, BaseAndInterfaceQueriesCoverEveryRegisteredSubtype)
{
    // The interface query is asked first, before any Coin exists: the type is checked later.
    EXPECT_EQ(world.FindFirstActive<IShiny>(), nullptr);
    GameObject* o = world.CreateObject("o");
    o->AddComponent<Plain>();
    Coin* coin = o->AddComponent<Coin>("coin");
    world.CreateObject("p")->AddComponent<Gem>("gem");
    EXPECT_EQ(world.FindFirstActive<IShiny>(), static_cast<IShiny*>(coin));
    EXPECT_EQ(world.FindFirstActive<IShiny>()->Shine(), 7);
    EXPECT_EQ(o->GetComponent<IShiny>(), static_cast<IShiny*>(coin));
    EXPECT_EQ(o->GetComponent<Tagged>(), coin);
    EXPECT_EQ(o->GetComponents<Component>().size(), 2u);
    EXPECT_EQ(world.FindAllActive<Component>().size(), 3u);
    EXPECT_EQ(Found(), (Names_{"coin", "gem"}));
    // A type that was seen and left before a query was first asked is checked when it comes back.
    o->SetActive(false);
    EXPECT_EQ(world.FindFirstActive<Tagged>()->name, "gem");
    EXPECT_EQ(world.FindAllActive<Coin>().size(), 0u);
    o->SetActive(true);
    EXPECT_EQ(world.FindAllActive<Coin>(), (std::vector<Coin*>{coin}));
}

TEST(ComponentIndexOrder, ManyChangesAgreeWithAWalk)
{
    // A deterministic shuffle of creations, moves, activations and destroys over a few frames;
    // remembered answers, kept from one step to the next, must agree as well.
    World world;
    RememberedFirst<Tagged> rememberedTagged;
    RememberedFirst<Gem> rememberedGem;
    RememberedFirst<IShiny> rememberedShiny;
    std::vector<Handle<GameObject>> objects;
    std::uint32_t seed = 12345;
    auto next = [&](std::uint32_t n)
    {
        seed = seed * 1664525u + 1013904223u;
        return (seed >> 8) % n;
    };
    for (int step = 0; step < 600; ++step)
    {
        std::vector<GameObject*> live;
        for (const auto& h : objects)
            if (GameObject* o = h.Get()) live.push_back(o);
        GameObject* some = live.empty() ? nullptr : live[next(static_cast<std::uint32_t>(live.size()))];
        switch (next(7))
        {
        case 0:
        case 1:
        {
            GameObject* made = world.CreateObject("o", next(3) == 0 ? nullptr : some);
            objects.emplace_back(made);
            if (const std::uint32_t kind = next(5); kind == 0)
                made->AddComponent<Coin>("c");
            else if (kind < 3)
                made->AddComponent<Gem>("g");
            else
                made->AddComponent<Tagged>("t");
            break;
        }
        case 2:
            if (some) some->SetActive(!some->activeSelf());
            break;
        case 3:
            if (some && !live.empty())
                some->SetParent(next(4) == 0 ? nullptr : live[next(static_cast<std::uint32_t>(live.size()))]);
            break;
        case 4:
            if (some && next(3) == 0) world.Destroy(some);
            break;
        case 5:
            if (some && next(4) == 0) world.MarkPersistent(some);
            break;
        case 6:
            if (next(10) == 0) world.Frame(1.0 / 64); // frees the marked ones
            break;
        }
        ASSERT_EQ(world.FindAllActive<Tagged>(), Walked<Tagged>(world)) << "step " << step;
        ASSERT_EQ(world.FindAllActive<Gem>(), Walked<Gem>(world)) << "step " << step;
        ASSERT_EQ(rememberedTagged.Get(world), world.FindFirstActive<Tagged>()) << "step " << step;
        ASSERT_EQ(rememberedGem.Get(world), world.FindFirstActive<Gem>()) << "step " << step;
        ASSERT_EQ(rememberedShiny.Get(world), world.FindFirstActive<IShiny>()) << "step " << step;
    }
    world.Quit();
}

TEST(ComponentIndexOrder, BatchesOfNewcomersAgreeWithAWalk)
{
    // Newcomers made between two lookups, few or many against a long list, under one parent with
    // later siblings (a template under a container) or scattered, land where a walk puts them.
    struct Case
    {
        int existing;
        int added;
        bool scattered;
    };
    for (const Case& k : {Case{200, 1, false}, Case{200, 4, false}, Case{200, 16, false},
                          Case{200, 17, false}, Case{200, 25, true}, Case{200, 12, true}, Case{40, 6, true},
                          Case{3, 2, false}, Case{200, 40, false}, Case{10, 30, false}, Case{100, 80, true}})
    {
        World world;
        std::vector<GameObject*> made;
        std::uint32_t seed = 777;
        auto next = [&](std::uint32_t n)
        {
            seed = seed * 1664525u + 1013904223u;
            return (seed >> 8) % n;
        };
        for (int i = 0; i < k.existing; ++i)
        {
            GameObject* parent =
                made.empty() || next(4) == 0 ? nullptr : made[next(static_cast<std::uint32_t>(made.size()))];
            made.push_back(world.CreateObject("o", parent));
            made.back()->AddComponent<Tagged>("t");
        }
        ASSERT_EQ(world.FindAllActive<Tagged>(), Walked<Tagged>(world));
        GameObject* container = made[made.size() / 3];
        for (int i = 0; i < k.added; ++i)
        {
            GameObject* parent =
                k.scattered ? made[next(static_cast<std::uint32_t>(made.size()))] : container;
            world.CreateObject("n", parent)->AddComponent<Tagged>("n");
        }
        EXPECT_EQ(world.FindAllActive<Tagged>(), Walked<Tagged>(world))
            << k.existing << " existing, " << k.added << (k.scattered ? " scattered" : " under one parent");
        world.Quit();
    }
}

// What a remembered answer must notice without a new lookup of its own: each change below alters
// the first Tagged, and the one kept from before it must not be served.
TEST(RememberedFirst, EveryKindOfChangeIsNoticed)
{
    // Roots "zero" (no Tagged, with an inactive child "hidden" that has one), "a" and "b".
    struct Objects
    {
        GameObject* zero;
        GameObject* hidden;
        GameObject* a;
        GameObject* b;
    };
    struct Case
    {
        const char* what;
        std::function<void(World&, const Objects&)> change;
        const char* expected; // the first Tagged's name afterwards, or null for none
    };
    const Case cases[] = {
        {"first deactivated", [](World&, const Objects& o) { o.a->SetActive(false); }, "b"},
        {"first destroyed", [](World& w, const Objects& o) { w.Destroy(o.a); }, "b"},
        {"first's component destroyed",
         [](World& w, const Objects& o) { w.Destroy(o.a->GetComponent<Tagged>()); }, "b"},
        {"first moved after the second", [](World&, const Objects& o) { o.a->SetParent(o.b); }, "b"},
        {"added to an earlier object", [](World&, const Objects& o) { o.zero->AddComponent<Gem>("zero"); },
         "zero"},
        {"an earlier one shown", [](World&, const Objects& o) { o.hidden->SetActive(true); }, "hidden"},
        {"a persistent one made",
         [](World& w, const Objects&)
         { w.CreateObject("kept", nullptr, {.persistent = true})->AddComponent<Tagged>("kept"); },
         "kept"},
        {"both hidden",
         [](World&, const Objects& o)
         {
             o.a->SetActive(false);
             o.b->SetActive(false);
         },
         nullptr},
        {"a scene loaded",
         [](World& w, const Objects&)
         {
             w.LoadScene(std::make_unique<CodeSceneSource>(
                 "Next", [](World& n, Scene&) { n.CreateObject("next")->AddComponent<Tagged>("next"); }));
             w.Frame(1.0 / 64);
         },
         "next"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        World world;
        Objects o{world.CreateObject("zero"), nullptr, world.CreateObject("a"), world.CreateObject("b")};
        o.hidden = world.CreateObject("hidden", o.zero);
        o.hidden->AddComponent<Tagged>("hidden");
        o.hidden->SetActive(false);
        o.a->AddComponent<Tagged>("a");
        o.b->AddComponent<Tagged>("b");
        RememberedFirst<Tagged> remembered;
        ASSERT_EQ(remembered.Get(world)->name, "a");
        ASSERT_EQ(remembered.Get(world)->name, "a"); // kept
        c.change(world, o);
        Tagged* found = remembered.Get(world);
        EXPECT_EQ(found, world.FindFirstActive<Tagged>());
        if (c.expected)
            EXPECT_EQ(found ? found->name : "(none)", c.expected);
        else
            EXPECT_EQ(found, nullptr);
        world.Quit();
    }
}

TEST(RememberedFirst, AnotherWorldIsAskedAfresh)
{
    RememberedFirst<Tagged> remembered;
    for (const char* name : {"first world", "second world"})
    {
        World world; // the second is likely made where the first was
        world.CreateObject("o")->AddComponent<Tagged>(name);
        ASSERT_NE(remembered.Get(world), nullptr);
        EXPECT_EQ(remembered.Get(world)->name, name);
        world.Quit();
    }
}

} // namespace
