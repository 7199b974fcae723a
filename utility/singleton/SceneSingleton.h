#pragma once
// The base of a scene component of which one instance serves the whole program (the ad manager,
// the analytics manager, the tracking consent). The scene author places it; the base never makes
// one. `Instance` finds it in the loaded scenes on first use and initialises it; by default it
// survives scene loads; a later copy destroys its own scene object with an error; destroying the
// instance shuts it down.
//
//     class AdManager : public Norvale::Singleton::SceneSingleton<AdManager> { ... };
//
// A derived class that overrides AutoInitialise, OnApplicationQuit, Initialise or Shutdown calls the
// base's; an Initialise override calls the base first and answers false when it does. One that
// lists fields calls SceneSingleton<T>::Fields(v) first. Main thread only.

#include "engine/core/Component.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "utility/singleton/TypeNames.h"

#include <string>
#include <typeinfo>

namespace Norvale::Singleton
{

// "'<object name>' (<class>)": the text form of a component in the singletons' log lines.
std::string ObjectText(const Engine::Component& component);

template <class T> class SceneSingleton : public Engine::Component
{
public:
    // The registered instance, found and initialised on demand; null (with an error logged) when the
    // loaded scenes hold no active one or it does not initialise.
    static T* Instance()
    {
        if (T* live = registered.Get()) return live;
        Engine::World* world = Engine::World::Current();
        T* found = world ? world->FindFirstActive<T>() : nullptr;
        if (!found)
        {
            Engine::Log::Error("Found no instance of {0} in scene", ShortTypeName(typeid(T)));
            return nullptr;
        }
        if (!found->Initialised() && !found->Initialise())
        {
            Engine::Log::Error("Unable to initialise the singleton object [{0}]", ObjectText(*found));
            return nullptr;
        }
        registered = Engine::Handle<T>(found);
        return found;
    }
    // A live instance is registered; no lookup, no initialisation, no log.
    static bool HasInstance() { return registered.Alive(); }
    static bool ApplicationIsClosing() { return applicationIsClosing; }

    bool Initialised() const { return initialised; }
    virtual bool AutoInitialise() const { return true; }

    virtual bool Initialise()
    {
        if (initialised) return false;
        if (preventDestroyOnLoad) world().MarkPersistent(&gameObject());
        initialised = true;
        return true;
    }

    virtual void Shutdown()
    {
        if (!initialised) return;
        if (registered.Get() == Self()) registered.Reset();
        initialised = false;
    }

    template <class V> void Fields(V& v) { v("preventDestroyOnLoad", preventDestroyOnLoad); }

    void Awake() override
    {
        T* live = registered.Get();
        if (!live)
        {
            if (AutoInitialise() && !Initialise())
            {
                Engine::Log::Error("Unable to initialise the singleton object [{0}]", ObjectText(*this));
                return;
            }
            registered = Engine::Handle<T>(Self());
            return;
        }
        if (live == Self()) return; // an Instance call found it before its wake
        Engine::Log::Error("Duplicate instance of the singleton class [{0}]. Destroying additional copy...",
                           FullTypeName(typeid(*this)));
        world().Destroy(&gameObject());
    }

    void OnDestroy() override
    {
        if (initialised) Shutdown();
    }

    void OnApplicationQuit() override { applicationIsClosing = true; }

protected:
    SceneSingleton() = default;

    bool preventDestroyOnLoad = true;
    bool initialised = false;

private:
    T* Self() { return static_cast<T*>(this); }

    static inline Engine::Handle<T> registered;
    static inline bool applicationIsClosing = false;
};

} // namespace Norvale::Singleton
