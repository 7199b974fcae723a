#pragma once
// The base of installers: components on a context's objects that hold authored references to that
// context's managers and bind them when the context is built. An installer is injected from the
// parent context's container before it installs, so a scene installer can receive application-wide
// objects.

#include "engine/core/Component.h"
#include "engine/di/BindingList.h"

namespace Engine::DI
{

class DiContainer;

class MonoInstaller : public Component
{
public:
    virtual void InstallBindings(DiContainer& container) = 0;

    // What InstallBindings would bind, for the content check, without the running game. The default
    // runs InstallBindings against a recording container, which suits installers that only bind
    // their authored references; one that needs its injected fields or the game's state to install
    // overrides this and lists its bindings by hand.
    virtual void DeclareBindings(BindingList& list);

    // Installers are authored on their context's objects: a derived installer lists its fields
    // after these (none), base first as every field visitor does.
    template <class V> void Fields(V&) {}
};

} // namespace Engine::DI
