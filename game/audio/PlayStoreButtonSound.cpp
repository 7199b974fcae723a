/*
 * Chooses a store button's sound at the moment of the tap and passes its name to the injected
 * UISounds.
 */
#include "game/audio/PlayStoreButtonSound.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/data/ComponentRegistry.h"

namespace GameAudio
{

void PlayStoreButtonSound::OnButtonTappedSound()
{
    UISounds* sounds = m_UiSounds.Get();
    if (!sounds)
    {
        Engine::Log::Info("No instance of UISounds is present in this scene.");
        return;
    }
    const Engine::GameObject* overlay = m_InsufficientMoneyOverlay.Get();
    // An overlay that is unset, destroyed or inactive, also through a parent, falls back to the
    // button's own kind.
    sounds->OnButtonTappedSound(overlay && overlay->activeInHierarchy()
                                    ? ToString(TypeOfButton::NoMoneyButton)
                                    : ToString(m_TypeOfButton));
}

} // namespace GameAudio

TOKIS_COMPONENT(GameAudio::PlayStoreButtonSound, "GameAudio.PlayStoreButtonSound", 0);
