// A query's answers, worked out from the concrete type's base list, against dynamic_cast: for
// hand-made hierarchies (interfaces after a base, several interfaces, deep chains, and the shapes
// the list leaves to the cast: virtual, private and repeated bases) and for every registered
// component type against the engine's base and interface types.

#include "engine/core/TypeQuery.h"

#include "engine/core/Component.h"
#include "engine/core/World.h"
#include "engine/data/ComponentRegistry.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/LayoutGroup.h"
#include "engine/ui/PointerHandlers.h"

#include <functional>
#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <vector>

namespace Engine
{
namespace
{

struct IFirst
{
    virtual ~IFirst() = default;
    int first = 1;
};
struct ISecond
{
    virtual ~ISecond() = default;
    int second = 2;
};
struct ICommon
{
    virtual ~ICommon() = default;
};
struct ILeft : ICommon
{
};
struct IRight : ICommon
{
};

class Base : public Component
{
};
class Chain : public Base
{
};
class DeepChain : public Chain
{
};
class AfterBase : public Base, public IFirst
{
};
class InterfaceFirst : public IFirst, public Component
{
};
class TwoInterfaces : public Chain, public IFirst, public ISecond
{
};
class Unrelated : public Component
{
};
// Shapes the base list does not settle: the cast answers them.
class VirtualBase : public Component, public virtual ISecond
{
};
class PrivateBase : public Component, private IFirst
{
};
class Repeated : public Component, public ILeft, public IRight
{
};

// GetComponent<Q> as a plain walk would answer it: the first live component the cast accepts.
template <class Q> Q* FirstByCast(const GameObject& object)
{
    for (std::size_t i = 0; i < object.componentCount(); ++i)
        if (Component* c = object.component(i); !c->IsDead())
            if (Q* q = dynamic_cast<Q*>(c)) return q;
    return nullptr;
}

// What the old probe answered: the cast, as bytes from the Component.
template <class Q> std::ptrdiff_t Cast(Component* c)
{
    Q* q = dynamic_cast<Q*>(c);
    return q ? reinterpret_cast<std::intptr_t>(q) - reinterpret_cast<std::intptr_t>(c) : TypeQuery::kNotA;
}

struct Query
{
    const char* name;
    std::function<std::ptrdiff_t(Component*)> learned; // through the query, as lookups ask
    std::function<std::ptrdiff_t(Component*)> cast;
};
template <class Q> Query QueryFor(const char* name)
{
    return {name, [](Component* c) { return TypeQueryOf<Q>().OffsetIn(c, c->typeInfo().id); }, Cast<Q>};
}

// A component as a scene holds it: attached to an object, recorded under its own type.
template <class T> Component* Made(GameObject* object)
{
    return object->AttachComponent(std::make_unique<T>(), TypeInfoOf<T>(), false);
}

} // namespace

TEST(TypeQuery, AnswersAsTheCastDoesForEveryShape)
{
    struct Case
    {
        const char* type;
        Component* (*make)(GameObject*);
        bool listed; // answered from the base list rather than left to the cast
    };
    const Case cases[] = {
        {"Base", Made<Base>, true},
        {"Chain", Made<Chain>, true},
        {"DeepChain", Made<DeepChain>, true},
        {"AfterBase", Made<AfterBase>, true},
        {"InterfaceFirst", Made<InterfaceFirst>, true},
        {"TwoInterfaces", Made<TwoInterfaces>, true},
        {"Unrelated", Made<Unrelated>, true},
        {"VirtualBase", Made<VirtualBase>, false},
        {"PrivateBase", Made<PrivateBase>, false},
        {"Repeated", Made<Repeated>, true},
    };
    const std::vector<Query> queries = {
        QueryFor<Component>("Component"),
        QueryFor<HandleTarget>("HandleTarget"),
        QueryFor<Base>("Base"),
        QueryFor<Chain>("Chain"),
        QueryFor<DeepChain>("DeepChain"),
        QueryFor<AfterBase>("AfterBase"),
        QueryFor<IFirst>("IFirst"),
        QueryFor<ISecond>("ISecond"),
        QueryFor<ILeft>("ILeft"),
        QueryFor<IRight>("IRight"),
        QueryFor<ICommon>("ICommon"),
        QueryFor<Unrelated>("Unrelated"),
        QueryFor<TwoInterfaces>("TwoInterfaces"),
    };
    World world;
    GameObject* object = world.CreateObject("o");
    for (const Case& k : cases)
    {
        Component* c = k.make(object);
        for (const Query& q : queries)
            EXPECT_EQ(q.learned(c), q.cast(c)) << k.type << " as " << q.name;
        const std::ptrdiff_t listed =
            Detail::BaseOffset(c, c->typeInfo().id, typeid(Component), Detail::TypeHash(typeid(Component)));
        EXPECT_EQ(listed != TypeQuery::kUnknown, k.listed) << k.type;
    }
    // A repeated base is ambiguous: the list leaves it to the cast, which refuses it.
    Component* repeated = Made<Repeated>(object);
    EXPECT_EQ(Detail::BaseOffset(repeated, repeated->typeInfo().id, typeid(ICommon),
                                 Detail::TypeHash(typeid(ICommon))),
              TypeQuery::kUnknown);
    world.Quit();
}

TEST(TypeQuery, EveryRegisteredTypeIsAnsweredAsTheCastDoes)
{
    const std::vector<Query> queries = {
        QueryFor<Component>("Component"),
        QueryFor<HandleTarget>("HandleTarget"),
        QueryFor<Graphic>("Graphic"),
        QueryFor<IAlphaTarget>("IAlphaTarget"),
        QueryFor<LayoutGroup>("LayoutGroup"),
        QueryFor<IPointerDownHandler>("IPointerDownHandler"),
        QueryFor<IPointerUpHandler>("IPointerUpHandler"),
        QueryFor<IPointerClickHandler>("IPointerClickHandler"),
        QueryFor<IDragHandler>("IDragHandler"),
    };
    World world;
    GameObject* object = world.CreateObject("o");
    std::size_t types = 0;
    for (const ComponentRegistration* r : ComponentRegistry::Global().All())
    {
        Component* c = object->AttachComponent(r->create(), *r->typeInfo, false);
        for (const Query& q : queries)
            EXPECT_EQ(q.learned(c), q.cast(c)) << r->name << " as " << q.name;
        ++types;
    }
    EXPECT_GT(types, 10u);
    world.Quit();
}

// Types of this test alone, so its queries start with nothing learnt.
struct IWalked
{
    virtual ~IWalked() = default;
};
class Plain : public Component
{
};
class Kind : public Component
{
};
class SubKind : public Kind, public IWalked
{
};
class WalkedFirst : public IWalked, public Component
{
};
class VirtualWalked : public Component, public virtual IWalked
{
};

// A lookup reads the answers learnt so far and learns the rest on the way: objects met one after the
// other mix types already answered, types met for the first time and destroyed components, in every
// place of their lists.
TEST(TypeQuery, GetComponentAnswersAsAWalkWithTheCastAcrossLearntAndNewTypes)
{
    using Make = Component* (*)(GameObject*);
    struct Shape
    {
        std::vector<Make> components;
        std::vector<std::size_t> destroyed; // places destroyed before the lookups
    };
    const std::vector<Shape> objects = {
        {{Made<Plain>}, {}},
        {{Made<Plain>, Made<Kind>}, {}},
        {{Made<Plain>, Made<VirtualWalked>, Made<SubKind>}, {}},
        {{Made<Kind>, Made<WalkedFirst>}, {0}},
        {{Made<SubKind>, Made<Plain>, Made<Kind>}, {0}},
        {{Made<Plain>, Made<Plain>}, {0, 1}},
        {{}, {}},
        {{Made<VirtualWalked>, Made<WalkedFirst>, Made<SubKind>}, {0, 2}},
    };
    World world;
    for (std::size_t n = 0; n < objects.size(); ++n)
    {
        GameObject* object = world.CreateObject("o" + std::to_string(n));
        std::vector<Component*> made;
        for (Make make : objects[n].components)
            made.push_back(make(object));
        for (std::size_t at : objects[n].destroyed)
            world.Destroy(made[at]);
        EXPECT_EQ(object->GetComponent<Kind>(), FirstByCast<Kind>(*object)) << "object " << n;
        EXPECT_EQ(object->GetComponent<IWalked>(), FirstByCast<IWalked>(*object)) << "object " << n;
        EXPECT_EQ(object->GetComponent<Plain>(), FirstByCast<Plain>(*object)) << "object " << n;
    }
    world.Quit();
}

} // namespace Engine
