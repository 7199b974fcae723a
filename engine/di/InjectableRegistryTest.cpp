#include "engine/di/InjectableRegistry.h"

#include "engine/core/World.h"

#include <gtest/gtest.h>

using namespace Engine;
using namespace Engine::DI;

namespace RegistryTest
{

struct Service
{
};

// Registered only inside the test, after it was first asked for.
class Late : public Component
{
public:
    Service* service = nullptr;
    template <class I> void InjectFields(I& in) { in.Optional("service", service); }
};

// Registered in between: another type's registration leaves Late's empty answer as it was.
class Unrelated : public Component
{
public:
    void Inject() {}
};

class Early : public Component
{
public:
    int injected = 0;
    void Inject() { ++injected; }
};

// Answers are remembered per type: an empty answer must give way to a registration made after it,
// while a found entry keeps answering through later registrations.
TEST(InjectableRegistry, RemembersAnswersUntilARegistrationChangesThem)
{
    World world;
    RegisterInjectable<Early>();
    GameObject* object = world.CreateObject("o");
    Late* late = object->AddComponent<Late>();
    Early* early = object->AddComponent<Early>();

    const InjectableType* earlyEntry = InjectableRegistry::Find(*early);
    ASSERT_NE(earlyEntry, nullptr);
    EXPECT_NE(earlyEntry->method, nullptr);
    EXPECT_EQ(earlyEntry->fields, nullptr);
    EXPECT_EQ(InjectableRegistry::Find(*late), nullptr) << "not registered yet";
    EXPECT_EQ(InjectableRegistry::Find(typeid(Late)), nullptr);
    RegisterInjectable<Unrelated>();
    EXPECT_EQ(InjectableRegistry::Find(*late), nullptr) << "another type's registration";
    EXPECT_EQ(InjectableRegistry::Find(typeid(Late)), nullptr);
    InjectableRegistry::Add(typeid(Unrelated), {nullptr, [](Component&) {}}); // again, in place

    RegisterInjectable<Late>();
    const InjectableType* lateEntry = InjectableRegistry::Find(*late);
    ASSERT_NE(lateEntry, nullptr) << "the empty answer was worked out again";
    EXPECT_NE(lateEntry->fields, nullptr);
    EXPECT_EQ(InjectableRegistry::Find(typeid(Late)), lateEntry);
    EXPECT_EQ(InjectableRegistry::Find(*early), earlyEntry) << "a found entry stays";
    EXPECT_EQ(InjectableRegistry::Find(typeid(Early)), earlyEntry);
    world.Quit();
}

// Nothing to inject, said at its registration.
class Plain : public Component
{
};

class Base : public Component
{
public:
    void Inject() {}
};

class Derived : public Base
{
public:
    Service* service = nullptr;
    template <class I> void InjectFields(I& in) { in.Optional("service", service); }
};

// A component is answered for by its dynamic type, whatever type it was attached as, and a type
// registered as having nothing to inject takes an entry added for it later.
TEST(InjectableRegistry, AnswersForTheDynamicTypeAndTakesLaterEntries)
{
    World world;
    RegisterInjectable<Plain>();
    RegisterInjectable<Base>();
    RegisterInjectable<Derived>();
    GameObject* object = world.CreateObject("o");
    Plain* plain = object->AddComponent<Plain>();
    Component* asBase = object->AttachComponent(std::make_unique<Derived>(), TypeInfoOf<Base>(), false);
    ASSERT_NE(asBase, nullptr);
    Base* base = object->AddComponent<Base>();

    EXPECT_EQ(InjectableRegistry::Find(*plain), nullptr);
    const InjectableType* derivedEntry = InjectableRegistry::Find(*asBase);
    ASSERT_NE(derivedEntry, nullptr);
    EXPECT_NE(derivedEntry->fields, nullptr) << "the entry of Derived, not of the type it was attached as";
    EXPECT_EQ(derivedEntry, InjectableRegistry::Find(typeid(Derived)));
    const InjectableType* baseEntry = InjectableRegistry::Find(*base);
    ASSERT_NE(baseEntry, nullptr);
    EXPECT_EQ(baseEntry->fields, nullptr);
    EXPECT_EQ(InjectableRegistry::Find(*asBase), derivedEntry) << "asked again";

    InjectableRegistry::Add(typeid(Plain), {nullptr, [](Component&) {}});
    const InjectableType* plainEntry = InjectableRegistry::Find(*plain);
    ASSERT_NE(plainEntry, nullptr) << "an entry added after it was said to have none";
    EXPECT_EQ(plainEntry, InjectableRegistry::Find(typeid(Plain)));
    world.Quit();
}

} // namespace RegistryTest
