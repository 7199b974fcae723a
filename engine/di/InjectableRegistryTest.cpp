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

} // namespace RegistryTest
