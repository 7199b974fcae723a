#include "game/screens/ButtonHaptic.h"

#include "engine/data/ComponentRegistry.h"
#include "engine/ui/Image.h"
#include "game/progression/PlayerAccount.h"

namespace GameUI
{

void ButtonHaptic::ButtonClickedActions()
{
    if (PlayerAccount* account = playerAccount.Get()) account->SetHapticStatus(!account->IsHapticEnabled());
    Refresh();
}

void ButtonHaptic::Refresh()
{
    const PlayerAccount* account = playerAccount.Get();
    if (!account) return;
    const bool on = account->IsHapticEnabled();
    if (Engine::Image* image = hapticOnImage.Get(); image && image->enabled() != on) image->SetEnabled(on);
    if (Engine::Image* image = hapticOffImage.Get(); image && image->enabled() == on) image->SetEnabled(!on);
}

} // namespace GameUI

TOKIS_COMPONENT(GameUI::ButtonHaptic, "GameUI.ButtonHaptic", 0);
