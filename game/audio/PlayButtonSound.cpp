/*
 * Passes the name of the button's kind to the injected UISounds when the button is tapped; without
 * one, the tap is logged and makes no sound.
 */
#include "game/audio/PlayButtonSound.h"

#include "engine/core/Log.h"
#include "engine/data/ComponentRegistry.h"
#include "game/audio/UISounds.h"

namespace GameAudio
{

void PlayButtonSound::OnButtonTappedSound()
{
    UISounds* sounds = m_UiSounds.Get();
    if (!sounds)
    {
        Engine::Log::Info("No instance of UISounds is present in this scene.");
        return;
    }
    sounds->OnButtonTappedSound(ToString(m_TypeOfButton));
}

} // namespace GameAudio

TOKIS_COMPONENT(GameAudio::PlayButtonSound, "GameAudio.PlayButtonSound", 0);
