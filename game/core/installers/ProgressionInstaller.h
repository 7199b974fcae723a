#pragma once
// Binds the player account and the progression manager, and makes the part hand-over record one
// shared instance. Belongs to the application-wide context: the hand-over must outlive the scene that
// fills it.

#include "engine/di/MonoInstaller.h"

class PlayerAccount;
namespace Progression
{
class ProgressionManager;
}

namespace Installers
{

class ProgressionInstaller : public Engine::DI::MonoInstaller
{
public:
    Engine::Handle<Progression::ProgressionManager> progressionManager;
    Engine::Handle<PlayerAccount> playerAccount;

    template <class V> void Fields(V& v)
    {
        v("progressionManager", progressionManager);
        v("playerAccount", playerAccount);
    }

    void InstallBindings(Engine::DI::DiContainer& container) override;
};

} // namespace Installers
