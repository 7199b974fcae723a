/*
 * Carries one handle, exposed by name through Fields and bound at install; the manager is only
 * forward-declared, so includers skip its header.
 */
#pragma once
// Binds the content manager.

#include "engine/di/MonoInstaller.h"

namespace Backend
{
class ContentManager;
}

namespace Installers
{

class ContentInstaller : public Engine::DI::MonoInstaller
{
public:
    Engine::Handle<Backend::ContentManager> contentManager;

    template <class V> void Fields(V& v) { v("contentManager", contentManager); }

    void InstallBindings(Engine::DI::DiContainer& container) override;
};

} // namespace Installers
