#pragma once
// A store button's tap sound: the no-money sound while its insufficient-money overlay shows, else
// the sound of its kind.

#include "game/audio/PlayButtonSound.h"

namespace Engine
{
class GameObject;
}

namespace GameAudio
{

class PlayStoreButtonSound : public PlayButtonSound
{
public:
    Engine::Handle<Engine::GameObject> m_InsufficientMoneyOverlay;

    template <class V> void Fields(V& v)
    {
        PlayButtonSound::Fields(v);
        v("m_InsufficientMoneyOverlay", m_InsufficientMoneyOverlay);
    }

    void OnButtonTappedSound() override;
};

} // namespace GameAudio
