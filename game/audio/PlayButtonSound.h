#pragma once
// On a button: its tap (bound in the scene to the button's click) plays the interface sound named
// after the button's kind.

#include "engine/core/Component.h"
#include "engine/core/Handle.h"
#include "game/audio/TypeOfButton.h"
#include "game/audio/UISounds.h"

namespace GameAudio
{

class PlayButtonSound : public Engine::Component
{
public:
    TypeOfButton m_TypeOfButton = TypeOfButton::PlayButton;
    Engine::Handle<UISounds> m_UiSounds;

    template <class V> void Fields(V& v) { v("m_TypeOfButton", m_TypeOfButton); }
    template <class I> void InjectFields(I& in) { in.Optional("m_UiSounds", m_UiSounds); }
    template <class A> static void Actions(A& actions)
    {
        actions.Add("OnButtonTappedSound", &PlayButtonSound::OnButtonTappedSound);
    }

    virtual void OnButtonTappedSound();
};

} // namespace GameAudio
