#pragma once
// A find-or-create singleton component: `Instance` answers the registered live instance, else the
// first active T in the loaded scenes, else a new object named after T holding a new T. It never
// answers null (while a world runs). A later copy destroys its own scene object.

#include "engine/core/Component.h"
#include "engine/core/World.h"
#include "utility/singleton/TypeNames.h"

#include <typeinfo>

template <class T> class Singleton : public Engine::Component
{
public:
    static T* Instance()
    {
        if (T* live = registered.Get()) return live;
        Engine::World* world = Engine::World::Current();
        if (!world) return nullptr;
        if (T* found = world->FindFirstActive<T>())
        {
            registered = Engine::Handle<T>(found);
            return found;
        }
        Engine::GameObject* object = world->CreateObject(Norvale::Singleton::ShortTypeName(typeid(T)));
        T* made = object->AddComponent<T>(); // its wake registers it
        registered = Engine::Handle<T>(made);
        return made;
    }

    void Awake() override
    {
        T* live = registered.Get();
        if (live && live != static_cast<T*>(this))
        {
            world().Destroy(&gameObject());
            return;
        }
        registered = Engine::Handle<T>(static_cast<T*>(this));
        world().MarkPersistent(&gameObject());
    }

protected:
    Singleton() = default;

private:
    static inline Engine::Handle<T> registered;
};
