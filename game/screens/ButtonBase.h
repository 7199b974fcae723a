#pragma once
// The base of every clickable control of the game's screens. A click has one shape: a short
// haptic pulse (while the button's haptic switch is on), the button's own action, then
// OnButtonClicked for its owners. It needs an Engine.Button on the same object.

#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/core/Handle.h"
#include "game/core/HapticManager.h"

namespace Engine
{
class Button;
}

namespace GameUI
{

class ButtonBase : public Engine::Component
{
public:
    static constexpr float kClickIntensity = 0.1f;
    static constexpr float kClickSharpness = 0.35f;

    Engine::Event<ButtonBase*> OnButtonClicked;
    Engine::Handle<Utility::HapticManager> hapticManager;
    Engine::Button* button = nullptr; // on the same object, cached when created

    // Optional so that a template of buttons checks clean on its own; every scene with buttons binds
    // one (without it a click plays no pulse).
    template <class I> void InjectFields(I& in) { in.Optional("hapticManager", hapticManager); }

    bool ButtonHapticEnabled() const { return buttonHapticEnabled_; }
    void SetButtonHapticEnabled(bool on) { buttonHapticEnabled_ = on; }

    // The UI button's interactable state; safe before the creation step (it finds the button then).
    bool Interactable() const;
    void SetInteractable(bool on);

    // Creation and start steps: overriders run these first.
    void Awake() override;
    void Start() override;

    void ButtonOnClick();

protected:
    virtual void ButtonClickedActions() = 0;

private:
    Engine::Button* FindButton() const;
    bool buttonHapticEnabled_ = true;
};

} // namespace GameUI
