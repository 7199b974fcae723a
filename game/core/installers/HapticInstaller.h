#pragma once
// Binds the scene's haptic manager for injection.

#include "engine/core/Handle.h"
#include "engine/di/MonoInstaller.h"

namespace Utility
{
class HapticManager;
}

namespace Installers
{

class HapticInstaller : public Engine::DI::MonoInstaller
{
public:
    Engine::Handle<Utility::HapticManager> hapticManager;

    template <class V> void Fields(V& v) { v("hapticManager", hapticManager); }

    void InstallBindings(Engine::DI::DiContainer& container) override;
};

} // namespace Installers
