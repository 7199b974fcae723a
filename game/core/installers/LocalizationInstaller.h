/*
 * Exposes one handle by name through Fields and hands it to the container at install; the
 * manager's full definition is needed only by the source file.
 */
#pragma once
// Binds the scene's localisation manager for injection.

#include "engine/core/Handle.h"
#include "engine/di/MonoInstaller.h"

class LocalizationManager;

namespace Installers
{

class LocalizationInstaller : public Engine::DI::MonoInstaller
{
public:
    Engine::Handle<LocalizationManager> localizationManager;

    template <class V> void Fields(V& v) { v("localizationManager", localizationManager); }

    void InstallBindings(Engine::DI::DiContainer& container) override;
};

} // namespace Installers
