#pragma once
// The game's one gate to the platform's haptics: every vibration goes through here so that the
// player's haptics switch and a minimum spacing between haptics (on the scaled game clock) apply
// everywhere. A haptic that comes too soon after the previous one is dropped, not delayed.

#include "engine/core/Component.h"
#include "engine/core/Handle.h"

class PlayerAccount;

namespace Utility
{

class HapticManager : public Engine::Component
{
public:
    static constexpr double kSpacingSeconds = 0.1;

    Engine::Handle<PlayerAccount> playerAccount;
    float lastHapticTime = 0;
    bool _isContinuousHaptic = false;

    template <class I> void InjectFields(I& in) { in.Required("playerAccount", playerAccount); }

    void TransientHaptic(float intensity, float sharpness);
    void ContinuousHaptic(float duration, float intensity, float sharpness);
    void StopContinuousHaptic();
    void SetHapticStatus(bool enabled);

private:
    bool HapticsOn() const;
    // The switch and the spacing; true (and the time taken) when a haptic may start now.
    bool Pass();
};

} // namespace Utility
