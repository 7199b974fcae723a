/*
 * Shows the pop-up by activating the object it sits on, and registers the component by name.
 */
#include "game/screens/NoInternetPopup.h"

#include "engine/core/GameObject.h"
#include "engine/data/ComponentRegistry.h"

namespace GameUI
{

void NoInternetPopup::Show()
{
    gameObject().SetActive(true);
}

} // namespace GameUI

TOKIS_COMPONENT(GameUI::NoInternetPopup, "GameUI.NoInternetPopup", 0);
