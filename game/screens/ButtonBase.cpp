/*
 * Wires a control to the UI button on its own object. Awake caches that button and Start
 * subscribes ButtonOnClick to it, so an override that skips either base step leaves the control
 * without clicks.
 */
#include "game/screens/ButtonBase.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/ui/Button.h"
#include "game/core/HapticManager.h"

namespace GameUI
{

Engine::Button* ButtonBase::FindButton() const
{
    // Until Awake has run the cache is null, so the object itself is searched on each call.
    return button ? button : GetComponent<Engine::Button>();
}

bool ButtonBase::Interactable() const
{
    const Engine::Button* b = FindButton();
    return b && b->interactable();
}

void ButtonBase::SetInteractable(bool on)
{
    if (Engine::Button* b = FindButton()) b->SetInteractable(on);
}

void ButtonBase::Awake()
{
    button = GetComponent<Engine::Button>();
    if (!button)
        Engine::Log::Error("The button '{0}' has no Engine.Button on its object: it takes no click",
                           gameObject().name());
}

void ButtonBase::Start()
{
    if (button) button->onClick.Add(this, &ButtonBase::ButtonOnClick);
}

void ButtonBase::ButtonOnClick()
{
    // The pulse precedes the action, so an action that flips the haptics switch is still felt
    // under the old setting.
    if (buttonHapticEnabled_)
        if (Utility::HapticManager* haptics = hapticManager.Get())
            haptics->TransientHaptic(kClickIntensity, kClickSharpness);
    ButtonClickedActions();
    OnButtonClicked.Raise(this);
}

} // namespace GameUI
