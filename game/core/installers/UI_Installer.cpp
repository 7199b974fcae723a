/*
 * Offers two existing interface objects to the container, each under its concrete type, so whoever
 * asks for one gets the instance set on this component.
 */
#include "game/core/installers/UI_Installer.h"

#include "engine/data/ComponentRegistry.h"
#include "engine/di/DiContainer.h"
#include "game/core/LoadingScreen.h"
#include "game/screens/NoInternetPopup.h"

namespace Installers
{

void UI_Installer::InstallBindings(Engine::DI::DiContainer& container)
{
    container.BindInstance<GameUI::LoadingScreen>(loadingScreen);
    container.BindInstance<GameUI::NoInternetPopup>(noInternetPopup);
}

} // namespace Installers

TOKIS_COMPONENT(Installers::UI_Installer, "Installers.UI_Installer", 0);
