#pragma once
// Binds the loading screen and the no-internet pop-up. Belongs to the application-wide context, so
// the loading screen stays up across a part load and plays its exit over the new scene.

#include "engine/di/MonoInstaller.h"

namespace GameUI
{
class LoadingScreen;
class NoInternetPopup;
} // namespace GameUI

namespace Installers
{

class UI_Installer : public Engine::DI::MonoInstaller
{
public:
    Engine::Handle<GameUI::LoadingScreen> loadingScreen;
    Engine::Handle<GameUI::NoInternetPopup> noInternetPopup;

    template <class V> void Fields(V& v)
    {
        v("loadingScreen", loadingScreen);
        v("noInternetPopup", noInternetPopup);
    }

    void InstallBindings(Engine::DI::DiContainer& container) override;
};

} // namespace Installers
