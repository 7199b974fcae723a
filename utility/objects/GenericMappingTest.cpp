/*
 * Exercises key/value rows: their text, look-ups, conversion to a dictionary, and the switching of
 * objects and components by key. Many lists repeat a key on purpose, because look-ups take the
 * first match while the dictionary and plain toggling take the last. The toggle tests work on live
 * objects of a world. The final tests cover a holder that reaches an interface either through an
 * engine reference or through a plain pointer that overrides it.
 */
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "utility/objects/GenericMappingUtility.h"
#include "utility/objects/SerialisableInterface.h"

#include <gtest/gtest.h>

namespace Norvale::Objects
{
namespace
{

enum class Kind
{
    Rewarded,
    Banner
};
// Supplies the name that a row's text shows for a Kind key.
const char* ToString(Kind k)
{
    return k == Kind::Rewarded ? "Rewarded" : "Banner";
}

using Row = GenericMapping<Kind, float>;

TEST(GenericMapping, TextAndLookups)
{
    EXPECT_EQ(Row(Kind::Banner, 0.5f).ToString(), "Banner -> 0.5");
    EXPECT_EQ((GenericMapping<int, bool>(3, true).ToString()), "3 -> True");
    // A null pointer adds no text after the arrow.
    EXPECT_EQ((GenericMapping<std::string, int*>("a", nullptr).ToString()), "a -> ");

    // One key with two values tells the rules apart: Get by key returns the first, 1, the
    // predicate passes over it to 2, and the dictionary ends with 2 because the later row
    // overwrites.
    const std::vector<Row> rows = {{Kind::Rewarded, 1}, {Kind::Rewarded, 2}};
    EXPECT_EQ(GenericMappingUtility::Get(rows, Kind::Rewarded), 1);
    EXPECT_EQ(GenericMappingUtility::Get(rows, Kind::Banner, 9.0f), 9);
    // Wrapped in std::function by hand, since the row type is also deduced from this argument and
    // a bare lambda would not match.
    EXPECT_EQ(GenericMappingUtility::Get(
                  rows, std::function<bool(const Row&)>([](const Row& r) { return r.value > 1; })),
              2);
    EXPECT_EQ(GenericMappingUtility::ToDictionary(rows).at(Kind::Rewarded), 2);
    EXPECT_TRUE(GenericMappingUtility::ToDictionary(std::vector<Row>{}).empty());
}

TEST(GenericMapping, ForValueStopsAtTheFirstMatchAndDictionarySkipsAbsentKeys)
{
    int one = 1;
    using PtrRow = GenericMapping<int, int*>;
    // The first row for key 5 holds null and the second does not. With the null check the search
    // ends at the first row and answers false, without trying the second; with the check off the
    // callback receives the null. Key 6 has no row, so the callback runs once in all.
    const std::vector<PtrRow> rows = {{5, nullptr}, {5, &one}};
    int called = 0;
    auto count = [&](int* const&) { ++called; };
    EXPECT_FALSE(GenericMappingUtility::ForValue(rows, 5, std::function<void(int* const&)>(count)));
    EXPECT_TRUE(GenericMappingUtility::ForValue(rows, 5, std::function<void(int* const&)>(count), false));
    EXPECT_FALSE(GenericMappingUtility::ForValue(rows, 6, std::function<void(int* const&)>(count)));
    EXPECT_EQ(called, 1);

    Engine::LogCapture log;
    using KeyPtrRow = GenericMapping<int*, int>;
    // The row at index 1 has a null key, so it is left out with a warning and one entry remains.
    const std::vector<KeyPtrRow> keyed = {{&one, 1}, {nullptr, 2}};
    EXPECT_EQ(GenericMappingUtility::ToDictionary(keyed).size(), 1u);
    EXPECT_EQ(
        log.Texts(Engine::LogKind::Warning),
        std::vector<std::string>{
            "Invalid key value at index 1 in generic mapping. Can't have null key value in dictionary"});
}

// Objects a, b, shared and c; rows keyed true and false.
struct ToggleFixture : ::testing::Test
{
    // Must stay ahead of the objects, whose initialisers create them from it.
    Engine::World world;
    Engine::GameObject* a = world.CreateObject("a");
    Engine::GameObject* b = world.CreateObject("b");
    Engine::GameObject* shared = world.CreateObject("shared");
    Engine::GameObject* c = world.CreateObject("c");
    int sharedDeactivations = 0;

    static ToggleMapping<int> Row(int key, std::vector<Engine::GameObject*> objects)
    {
        ToggleMapping<int> row;
        row.key = key;
        for (auto* o : objects)
            row.value.emplace_back(o);
        return row;
    }
};

TEST_F(ToggleFixture, ModesChooseTheLastOrFirstMatchAndKeepSharedObjectsOn)
{
    struct Case
    {
        // Shown in a failure through SCOPED_TRACE, as both cases run the same checks.
        const char* name;
        bool persist;
        bool a, b, shared, c; // active at the end
    };
    // Rows: 1 -> {a, shared}, 1 -> {b, shared}, 2 -> {c}; all start off but b, which starts on.
    for (const Case& k : {Case{"plain: last match on, first untouched", false, false, true, true, false},
                          Case{"persist: first match on, second off", true, true, false, true, false}})
    {
        SCOPED_TRACE(k.name);
        // Both cases use the same objects, so the starting state is set again each time. b starts
        // on so that switching it off can be seen.
        for (auto* o : {a, shared, c})
            o->SetActive(false);
        b->SetActive(true);
        const std::vector<ToggleMapping<int>> rows = {Row(1, {a, shared}), Row(1, {b, shared}), Row(2, {c})};
        // Plain: the second row is chosen, the first is left alone, so a stays off while b and
        // shared go on. Persist: the first row is chosen; the second then loses b but not shared,
        // which both rows hold, and a and shared go on.
        EXPECT_TRUE(GenericMappingUtility::SetActiveToggle(rows, 1, k.persist));
        EXPECT_EQ(a->activeSelf(), k.a);
        EXPECT_EQ(b->activeSelf(), k.b);
        EXPECT_EQ(shared->activeSelf(), k.shared);
        EXPECT_EQ(c->activeSelf(), k.c);
    }
    const std::vector<ToggleMapping<int>> rows = {Row(1, {a}), Row(2, {c})};
    a->SetActive(true);
    // No row has key 3, so each one counts as another key and is switched off before the call
    // answers false.
    EXPECT_FALSE(GenericMappingUtility::SetActiveToggle(rows, 3));
    EXPECT_FALSE(a->activeSelf()); // switched off all the same
}

struct Flag : Engine::Component
{
};

TEST_F(ToggleFixture, ToggleTargetsSwitchObjectsAndComponentsAndIgnoreOtherKinds)
{
    Flag* flag = a->AddComponent<Flag>();
    // One target wraps an object, whose active flag it switches, the other a component, whose
    // enabled flag it switches. In separate rows, each call turns one on and the other off.
    ToggleTarget onObject(b), onComponent(flag);
    ComplexToggleMapping<bool> on, off;
    on.key = true;
    on.value = {onComponent};
    off.key = false;
    off.value = {onObject};
    EXPECT_TRUE(GenericMappingUtility::SetActiveToggle(std::vector{on, off}, true));
    EXPECT_TRUE(flag->enabled());
    EXPECT_FALSE(b->activeSelf());
    EXPECT_TRUE(GenericMappingUtility::SetActiveToggle(std::vector{on, off}, false));
    EXPECT_FALSE(flag->enabled());
    EXPECT_TRUE(b->activeSelf());
    EXPECT_EQ(onComponent.ToString(), "a (Flag)");

    // An inactive parent: the object's own flag is read.
    c->transform();
    shared->SetParent(c);
    c->SetActive(false);
    shared->SetActive(true);
    // The inactive parent c does not clear the child's own flag, which is what is reported.
    EXPECT_TRUE(ToggleTarget(shared).Enabled());

    // Of no usable kind, or destroyed: none, not valid, Enabled false, writes ignored.
    Engine::Asset asset;
    // An asset is neither a game object nor a component, so the target keeps nothing and behaves
    // like one that holds null.
    ToggleTarget unusable(&asset);
    EXPECT_FALSE(unusable.Valid());
    EXPECT_EQ(unusable.Target(), nullptr);
    EXPECT_FALSE(unusable.Enabled());
    unusable.SetEnabled(true);
    EXPECT_EQ(unusable.ToString(), "[Null]");
    EXPECT_EQ(unusable.GetHashCode(), 0);
    world.Destroy(b);
    // No frame has run since the destroy, so the target stops being valid at once.
    EXPECT_FALSE(onObject.Valid());
    EXPECT_FALSE(onObject.Enabled());
    onObject.SetEnabled(true); // no effect, no crash
    EXPECT_EQ(onObject.ToString(), "[Null]");
}

// Has no engine base, so both a component and an ordinary object can implement it.
struct IGreeter
{
    virtual ~IGreeter() = default;
    virtual std::string Greet() = 0;
};
struct GreeterComponent : Engine::Component, IGreeter
{
    std::string Greet() override { return "component"; }
};
// Not an engine object, so the holder gets it through SetInterface and not as a reference.
struct PlainGreeter : IGreeter
{
    std::string Greet() override { return "plain"; }
};
class GreeterInterface final : public SerialisableInterface<IGreeter>
{
};

// Points the holder at any object, as a scene file may.
class AnyReference final : public SerialisableInterface<IGreeter>
{
public:
    // Sets the inherited reference directly, without asking whether the target implements
    // IGreeter.
    void Point(Engine::HandleTarget* target) { reference.Set(target); }
};

TEST(SerialisableInterface, ReferenceToAnObjectThatDoesNotImplementTheInterfaceResolvesToNone)
{
    Engine::World world;
    AnyReference holder;
    holder.Point(world.CreateObject("plain"));
    // The reference is set, but a game object is no IGreeter, so the holder resolves to null and
    // also counts as empty.
    EXPECT_EQ(holder.Interface(), nullptr);
    EXPECT_FALSE(holder);
}

TEST(SerialisableInterface, OverrideReferenceAndPresence)
{
    Engine::World world;
    GreeterInterface holder;
    EXPECT_EQ(holder.Interface(), nullptr);
    EXPECT_FALSE(holder);

    auto* object = world.CreateObject("g");
    auto* component = object->AddComponent<GreeterComponent>();
    holder.SetReference(component);
    EXPECT_EQ(holder.Interface()->Greet(), "component");
    PlainGreeter plain;
    holder.SetInterface(&plain);
    EXPECT_EQ(holder.Interface()->Greet(), "plain");
    holder.SetReference(component); // the override still wins
    EXPECT_EQ(holder.Interface()->Greet(), "plain");
    // Clearing the override brings back the reference, which was kept all along.
    holder.SetInterface(nullptr);
    EXPECT_EQ(static_cast<IGreeter*>(holder), component);
    EXPECT_EQ(GreeterInterface::GetInterfaceType(), typeid(IGreeter));

    // Destroyed: answers null, never a dangling object, and stays present.
    world.Destroy(object);
    world.Frame(1.0 / 64);
    EXPECT_EQ(holder.Interface(), nullptr);
    // Presence and resolution differ here: the holder still tests true although Interface() is
    // null, so a caller has to check the pointer before using it.
    EXPECT_TRUE(holder);
}

} // namespace
} // namespace Norvale::Objects
