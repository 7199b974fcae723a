/*
 * Draws one clip at random when the component starts and sets it on an audio source without
 * playing it. OnFieldsApplied runs before that and turns the authored references into the list
 * that Start draws from.
 */
#include "game/audio/RandomMusicSelector.h"

#include "engine/audio/AudioClip.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/data/ComponentRegistry.h"

namespace GameAudio
{

void RandomMusicSelector::OnFieldsApplied()
{
    // Without authored tracks the list stays as it is, so one filled from code is kept.
    if (authoredTracks_.empty()) return;
    m_MusicTracks.clear();
    // A null result is stored too, so positions match the authored list and the index in Start's
    // error points to the right entry.
    for (const auto& track : authoredTracks_)
        m_MusicTracks.push_back(track.Shared());
}

void RandomMusicSelector::Start()
{
    if (!m_AudioSource.Alive()) m_AudioSource = GetComponent<Engine::AudioSource>();
    Engine::AudioSource* source = m_AudioSource.Get();
    if (!source)
    {
        Engine::Log::Error("RandomMusicSelector on '{0}' has no audio source", gameObject().name());
        return;
    }
    if (m_MusicTracks.empty())
    {
        Engine::Log::Error("RandomMusicSelector on '{0}' has no music tracks to pick from",
                           gameObject().name());
        return;
    }
    int index = Engine::Random::Shared().Range(0, static_cast<int>(m_MusicTracks.size()));
    const std::shared_ptr<Engine::AudioClip>& clip = m_MusicTracks[static_cast<std::size_t>(index)];
    // This is only a report: the null clip is still set on the source below.
    if (!clip)
        Engine::Log::Error("RandomMusicSelector on '{0}': music track {1} is not set", gameObject().name(),
                           index);
    source->SetClip(clip);
}

} // namespace GameAudio

TOKIS_COMPONENT(GameAudio::RandomMusicSelector, "GameAudio.RandomMusicSelector", 0);
