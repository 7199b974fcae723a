#pragma once
// Binds the game's analytics and ads facades.

#include "engine/di/MonoInstaller.h"

namespace Installers
{

class BackendInstaller : public Engine::DI::MonoInstaller
{
public:
    template <class V> void Fields(V&) {}

    void InstallBindings(Engine::DI::DiContainer& container) override;
};

} // namespace Installers
