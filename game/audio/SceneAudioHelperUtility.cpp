/*
 * On wake, goes from each active audio source to its object and has the injected container add the
 * helper there, so the container must be set before then.
 */
#include "game/audio/SceneAudioHelperUtility.h"

#include "engine/audio/AudioSource.h"
#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/data/ComponentRegistry.h"
#include "game/audio/AudioSourceMuteHelper.h"

namespace Utility
{

void SceneAudioHelperUtility::Awake()
{
    if (!container) return;
    for (Engine::AudioSource* source : world().FindAllActive<Engine::AudioSource>())
    {
        Engine::GameObject& object = source->gameObject();
        // The helper added for an object's first source is found again at its second, which keeps
        // repeats out.
        if (object.GetComponent<GameAudio::AudioSourceMuteHelper>()) continue; // one per object
        container->AddComponent<GameAudio::AudioSourceMuteHelper>(&object);
    }
}

} // namespace Utility

TOKIS_COMPONENT(Utility::SceneAudioHelperUtility, "Utility.SceneAudioHelperUtility", 0);
