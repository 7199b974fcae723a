/*
 * Carries out one authored music action as a step of a sequence. DoStepActions picks the manager
 * call from the action, passes on the step's fields and then reports completion itself; the
 * manager runs any fade on its own.
 */
#include "game/audio/SequencerStepMusicAction.h"

#include "engine/audio/AudioClip.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/data/ComponentRegistry.h"
#include "game/audio/MusicManager.h"

namespace Utility
{

void SequencerStepMusicAction::DoStepActions()
{
    GameAudio::MusicManager* music = musicManager.Get();
    // A step with no action needs no manager, so a missing one is no error for it and the switch
    // never touches the null pointer.
    if (!music && action != MusicAction::none)
        // The music is not worth holding the sequence (and the screens after it) for.
        Engine::Log::Error(
            "SequencerStepMusicAction on '{0}': the music manager is gone; the step does nothing",
            gameObject().name());
    else
        switch (action)
        {
        case MusicAction::setVolume:
            music->SetVolume(targetVolume, fadeOutDuration);
            break;
        case MusicAction::stop:
            music->StopTrack(fadeOutDuration);
            break;
        case MusicAction::play:
            music->SetAndPlayTrack(targetClip, fadeOutDuration, targetVolume, isMenuMusic);
            break;
        case MusicAction::none:
            break;
        }
    // Reached on every path, the error one included.
    CompleteStep();
}

} // namespace Utility

TOKIS_COMPONENT(Utility::SequencerStepMusicAction, "Utility.SequencerStepMusicAction", 0);
