/*
 * Starting a haptic needs Pass, which checks the player's switch and then the spacing; stopping
 * one needs only the switch and an earlier continuous start.
 */
#include "game/core/HapticManager.h"

#include "engine/core/World.h"
#include "engine/data/ComponentRegistry.h"
#include "engine/platform/Haptics.h"
#include "game/progression/PlayerAccount.h"

namespace Utility
{

bool HapticManager::HapticsOn() const
{
    const PlayerAccount* account = playerAccount.Get();
    return account && account->IsHapticEnabled();
}

bool HapticManager::Pass()
{
    if (!HapticsOn()) return false;
    const double now = world().clock().time();
    // A pulse at 0.25 s blocks others up to 0.35 s. A dropped one leaves lastHapticTime alone, so
    // repeated calls don't extend the block.
    if (now <= static_cast<double>(lastHapticTime) + kSpacingSeconds) return false;
    lastHapticTime = static_cast<float>(now);
    return true;
}

void HapticManager::TransientHaptic(float intensity, float sharpness)
{
    if (!Pass()) return;
    Engine::Haptics::For(world()).PlayTransient(intensity, sharpness);
}

void HapticManager::ContinuousHaptic(float duration, float intensity, float sharpness)
{
    if (!Pass()) return;
    Engine::Haptics::For(world()).PlayContinuous(intensity, sharpness, duration);
    _isContinuousHaptic = true;
}

void HapticManager::StopContinuousHaptic()
{
    // Pass is not used here, since the spacing would swallow a stop that soon follows its start.
    if (!HapticsOn() || !_isContinuousHaptic) return;
    Engine::Haptics::For(world()).Stop();
}

void HapticManager::SetHapticStatus(bool enabled)
{
    if (PlayerAccount* account = playerAccount.Get()) account->SetHapticStatus(enabled);
}

} // namespace Utility

TOKIS_COMPONENT(Utility::HapticManager, "Utility.HapticManager", 0);
