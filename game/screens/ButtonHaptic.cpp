#include "game/screens/ButtonHaptic.h"

#include "engine/core/EnabledFlagChanges.h"
#include "engine/data/ComponentRegistry.h"
#include "engine/ui/Image.h"
#include "game/progression/PlayerAccount.h"

#include <bit>
#include <cstdint>

namespace GameUI
{
namespace
{
// One compare of the id's eight bytes rather than one of each half.
bool SameId(Engine::HandleId a, Engine::HandleId b)
{
    return std::bit_cast<std::uint64_t>(a) == std::bit_cast<std::uint64_t>(b);
}
} // namespace

void ButtonHaptic::ButtonClickedActions()
{
    if (PlayerAccount* account = playerAccount.Get()) account->SetHapticStatus(!account->IsHapticEnabled());
    Refresh();
}

void ButtonHaptic::Update()
{
    // Nothing to put right while the switch, the images and every enabled flag are as last left.
    const PlayerAccount* account = playerAccount.Get();
    if (!account) return;
    if (account->IsHapticEnabled() == shownOn_ && Engine::EnabledFlagChanges() == shownAtFlagChanges_ &&
        SameId(hapticOnImage.id(), shownOnImage_) && SameId(hapticOffImage.id(), shownOffImage_))
        return;
    Refresh();
}

void ButtonHaptic::Refresh()
{
    const PlayerAccount* account = playerAccount.Get();
    if (!account) return;
    const bool on = account->IsHapticEnabled();
    if (Engine::Image* image = hapticOnImage.Get(); image && image->enabled() != on) image->SetEnabled(on);
    if (Engine::Image* image = hapticOffImage.Get(); image && image->enabled() == on) image->SetEnabled(!on);
    shownOn_ = on;
    shownOnImage_ = hapticOnImage.id();
    shownOffImage_ = hapticOffImage.id();
    shownAtFlagChanges_ = Engine::EnabledFlagChanges();
}

} // namespace GameUI

TOKIS_COMPONENT(GameUI::ButtonHaptic, "GameUI.ButtonHaptic", 0);
