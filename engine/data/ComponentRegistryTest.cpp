/*
 * Tests the registry's naming, refusal and lookup rules, then the argument kinds that action lists
 * work out from method signatures. The first test looks at the global registry filled by the
 * registration line below; the others build local registries or tables, so their entries do not
 * mix. Type info is shared by all registries, though, and a registration that is kept rewrites its
 * type's name and order. The lookup tests choose names that share a hash or nearly match, so that
 * the byte compare has to decide.
 */
#include "engine/data/ComponentRegistry.h"

#include "engine/data/AssetTypeRegistry.h"
#include "engine/data/SettingsAsset.h"

#include <fmt/format.h>
#include <gtest/gtest.h>

namespace RegistryTest
{

class Registered : public Engine::Component
{
public:
    int value = 0;
    template <class V> void Fields(V& v) { v("value", value); }
};

class Other : public Engine::Component
{
};

class Named : public Engine::Component
{
};

// One method for each parameter shape the action list is tested with, including a const method and
// one whose result is not void.
struct Target : Engine::Component
{
    void Plain() {}
    int Returns(int) { return 0; }
    void Text(const std::string&) {}
    void View(std::string_view) const {}
    void Value(std::string) {}
    void Ratio(float) {}
    void Toggle(bool) {}
    void Pick(Target*) {}
    void Place(Engine::GameObject*) {}
};

} // namespace RegistryTest

TOKIS_COMPONENT(RegistryTest::Registered, "RegistryTest.Registered", 5);

namespace
{

using namespace Engine;

TEST(ComponentRegistry, TheOneLineRegistrationSetsNameOrderAndFactory)
{
    const ComponentRegistration* r = ComponentRegistry::Global().Find("RegistryTest.Registered");
    ASSERT_NE(r, nullptr);
    // Lookup by name and by type must reach the same registration object, not two equal ones.
    EXPECT_EQ(r, ComponentRegistry::Global().Find(typeid(RegistryTest::Registered)));
    EXPECT_EQ(TypeInfoOf<RegistryTest::Registered>().name, "RegistryTest.Registered");
    EXPECT_EQ(TypeInfoOf<RegistryTest::Registered>().order, 5);
    EXPECT_EQ(r->order, 5);
    std::unique_ptr<Component> made = r->create();
    EXPECT_NE(dynamic_cast<RegistryTest::Registered*>(made.get()), nullptr);
    EXPECT_NE(r->actions.Find("SetEnabled"), nullptr);
}

TEST(ComponentRegistry, ANameTakenTwiceIsReportedAndTheFirstKept)
{
    ComponentRegistry registry;
    registry.Register<RegistryTest::Other>("RegistryTest.Other", 0);
    // Refused here because Other holds the name. Register then sees that the kept entry is of
    // another type and leaves Registered's type info alone, which the last check on it relies on.
    registry.Register<RegistryTest::Registered>("RegistryTest.Other", 0);
    ASSERT_EQ(registry.errors().size(), 1u);
    // The two names in brackets come from the C++ types, not from the names they were registered
    // under.
    EXPECT_EQ(registry.errors()[0], "component type name 'RegistryTest.Other' is registered twice "
                                    "(RegistryTest.Other and RegistryTest.Registered); the first is kept");
    EXPECT_EQ(registry.Find("RegistryTest.Other")->type, &typeid(RegistryTest::Other));
    EXPECT_EQ(registry.All().size(), 1u);
    EXPECT_EQ(TypeInfoOf<RegistryTest::Registered>().name, "RegistryTest.Registered"); // untouched

    // The asset registry counts a repeat as a mistake even when both the name and the type are the
    // same.
    AssetTypeRegistry assets;
    assets.Register<SettingsAsset>("X");
    assets.Register<SettingsAsset>("X");
    EXPECT_EQ(assets.errors().size(), 1u);
}

// Type names are told apart by more than their length and ends: names that share those, short
// and empty ones, and near misses of each, each found as itself or not at all.
TEST(ComponentRegistry, FindsEachNameAmongNamesThatShareTheirEnds)
{
    // LevelInstaller and AudioInstaller give names of 25 bytes with the same first eight and last
    // eight, so their hashes are equal and only the full compare separates them. The two adjacent
    // literals after AudioXource join into one long name with the ends of the first. The empty
    // name works because a free slot is told by its null entry, not by a zero size.
    const std::vector<std::string> names = {"Engine.AudioSource",
                                            "Engine.AudioXource",
                                            "Engine.Au"
                                            "dioSource.Engine.AudioSource",
                                            "Engine.A",
                                            "Engine.B",
                                            "E",
                                            "",
                                            "Engine.AudioSourcf",
                                            "Fngine.AudioSource",
                                            "Installers.LevelInstaller",
                                            "Installers.AudioInstaller",
                                            "Installers.HapticInstaller"};
    ComponentRegistry registry;
    // One type may take many names, since Insert refuses only a repeated name.
    for (const std::string& name : names)
        registry.Register<RegistryTest::Named>(name, 0);
    ASSERT_TRUE(registry.errors().empty());
    for (const std::string& name : names)
    {
        const ComponentRegistration* found = registry.Find(name);
        ASSERT_NE(found, nullptr) << name;
        EXPECT_EQ(found->name, name);
    }
    // Each is a near miss: a byte dropped, a space added, another case, or a last letter changed.
    for (const std::string_view absent : {"Engine.AudioSourc", "Engine.AudioSource ", "engine.AudioSource",
                                          "Engine.C", "F", "Installers.LevelInstallex"})
        EXPECT_EQ(registry.Find(absent), nullptr) << absent;
}

// Names are found where the table keeps them after it has grown (twice here), with a name refused
// as taken twice among them, and names of every length up to past the hash's two words.
TEST(ComponentRegistry, FindsEveryNameAfterTheTableGrowsAroundARefusedName)
{
    ComponentRegistry registry;
    std::vector<std::string> names;
    for (int i = 0; i < 150; ++i)
    {
        // The prefix runs from 0 to 22 letters and starts over, while the number keeps each name
        // unique. The index is also the order value, so a lookup that lands on the wrong entry
        // shows up below.
        names.push_back(fmt::format("{}.Type{}", std::string(static_cast<std::size_t>(i % 23), 'N'), i));
        registry.Register<RegistryTest::Named>(names.back(), i);
        // The repeat carries order 0 where the first has 7, so replacing it would be noticed. A
        // refused name must also stay out of names_, or the offsets added up at the next growth
        // would be shifted for later names.
        if (i == 40) registry.Register<RegistryTest::Named>(names[7], 0); // refused, the first kept
    }
    ASSERT_EQ(registry.errors().size(), 1u);
    ASSERT_EQ(registry.All().size(), names.size());
    for (std::size_t i = 0; i < names.size(); ++i)
    {
        const ComponentRegistration* found = registry.Find(names[i]);
        ASSERT_NE(found, nullptr) << names[i];
        EXPECT_EQ(found->name, names[i]);
        EXPECT_EQ(found->order, static_cast<int>(i)) << names[i];
    }
    // Has the length and first eight bytes of the registered NNNNNNN.Type145, but was never added.
    EXPECT_EQ(registry.Find("NNNNNNN.Type150"), nullptr);
    EXPECT_EQ(registry.Find(".Type0 "), nullptr);
}

// Names of one length that differ in a single byte anywhere, the middle bytes included (which the
// hash does not see), found each as itself and a byte changed anywhere found as nothing.
TEST(ComponentRegistry, NamesDifferingInOneByteAnywhereAreToldApart)
{
    // The lengths sit around the hash's limits: below 8 one word holds the whole name, at 16 the
    // two words just meet, and from 17 on there are middle bytes that neither word covers.
    for (const std::size_t length : {1, 7, 8, 9, 16, 17, 20, 24, 25, 31, 32, 33, 40})
    {
        SCOPED_TRACE(length);
        ComponentRegistry registry;
        const std::string base(length, 'a');
        registry.Register<RegistryTest::Named>(base, 0);
        std::vector<std::string> variants;
        // At length 17 the words cover bytes 0-7 and 9-16, so the variant with 'b' at 8 has the
        // same hash as the base name. Variant i differs at place 2 * i and gets order 2 * i + 1,
        // leaving 0 for the base.
        for (std::size_t at = 0; at < length; at += 2) // every other place: 'b' there
        {
            variants.push_back(base);
            variants.back()[at] = 'b';
            registry.Register<RegistryTest::Named>(variants.back(), static_cast<int>(at) + 1);
        }
        ASSERT_TRUE(registry.errors().empty());
        EXPECT_EQ(registry.Find(base)->order, 0);
        for (std::size_t i = 0; i < variants.size(); ++i)
        {
            const ComponentRegistration* found = registry.Find(variants[i]);
            ASSERT_NE(found, nullptr) << variants[i];
            EXPECT_EQ(found->order, static_cast<int>(2 * i) + 1) << variants[i];
        }
        // No registered name contains 'c', so a change at any place must find nothing.
        for (std::size_t at = 0; at < length; ++at)
        {
            std::string absent = base;
            absent[at] = 'c';
            EXPECT_EQ(registry.Find(absent), nullptr) << absent;
        }
        EXPECT_EQ(registry.Find(base + "a"), nullptr);
        // For length 1 this looks up the empty name, which is not registered here.
        EXPECT_EQ(registry.Find(std::string_view(base).substr(1)), nullptr);
    }
}

TEST(ActionList, MemberFunctionsGiveTheirArgumentKind)
{
    ActionTable table;
    using RegistryTest::Target;
    ActionList<Target> list(table);
    list.Add("Plain", &Target::Plain);
    list.Add("Returns", &Target::Returns);
    list.Add("Text", &Target::Text);
    list.Add("View", &Target::View);
    list.Add("Value", &Target::Value);
    list.Add("Ratio", &Target::Ratio);
    list.Add("Toggle", &Target::Toggle);
    list.Add("Pick", &Target::Pick);
    list.Add("Place", &Target::Place);
    // A callable added without a kind has none to check against, while the next one states Float
    // itself.
    list.Add("Free", [](Target&, const BindingArg&) {});
    list.Add("Checked", BindingArgKind::Float, [](Target&, const BindingArg&) {});
    struct Expect
    {
        const char* name;
        // Empty means the action declares no kind, which differs from None, the kind of a method
        // without parameters.
        std::optional<BindingArgKind> kind;
    };
    for (const Expect& e : {Expect{"Plain", BindingArgKind::None}, Expect{"Returns", BindingArgKind::Int},
                            Expect{"Text", BindingArgKind::String}, Expect{"View", BindingArgKind::String},
                            Expect{"Value", BindingArgKind::String}, Expect{"Ratio", BindingArgKind::Float},
                            Expect{"Toggle", BindingArgKind::Bool}, Expect{"Pick", BindingArgKind::Object},
                            Expect{"Place", BindingArgKind::Object}, Expect{"Free", std::nullopt},
                            Expect{"Checked", BindingArgKind::Float}})
    {
        auto action = table.Find(e.name);
        ASSERT_NE(action, nullptr) << e.name;
        EXPECT_EQ(action->kind, e.kind) << e.name;
    }
    // Both take an object reference, but Pick wants a Target component and Place the game object
    // itself, so the kind alone cannot tell them apart.
    EXPECT_FALSE(table.Find("Pick")->acceptsGameObject);
    EXPECT_TRUE(table.Find("Place")->acceptsGameObject);
    EXPECT_EQ(table.Find("Pick")->objectTypeName(), "RegistryTest.Target");
    EXPECT_EQ(table.Find("Nope"), nullptr);
}

} // namespace
