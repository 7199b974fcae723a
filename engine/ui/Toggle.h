#pragma once
// An on/off control: a click while interactable flips it. onValueChanged is raised with the new
// value whenever the value changes through a click or SetIsOn.
//
// Authored ("Engine.Toggle"): "isOn", "interactable", and "onValueChanged", binding rows run
// before the run-time listeners (they get no argument: each row has its own). Bindings can call
// SetIsOn and SetInteractable (bool).

#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/data/EventBinding.h"
#include "engine/ui/PointerHandlers.h"

namespace Engine
{

class Toggle : public Component, public IPointerClickHandler
{
public:
    bool isOn() const { return isOn_; }
    void SetIsOn(bool on);
    void SetIsOnWithoutNotify(bool on) { isOn_ = on; }
    bool interactable() const { return interactable_; }
    void SetInteractable(bool on) { interactable_ = on; }

    Event<bool> onValueChanged;

    void OnPointerClick(const PointerEventData& e) override;

    template <class V> void Fields(V& v)
    {
        v("isOn", isOn_);
        v("interactable", interactable_);
        v("onValueChanged", authoredOnValueChanged_);
    }
    template <class A> static void Actions(A& actions)
    {
        actions.Add("SetIsOn", &Toggle::SetIsOn);
        actions.Add("SetInteractable", &Toggle::SetInteractable);
    }
    void OnFieldsApplied();

private:
    bool isOn_ = false;
    bool interactable_ = true;
    EventBinding authoredOnValueChanged_;
};

} // namespace Engine
