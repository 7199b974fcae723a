#pragma once
// An on/off control: a click while interactable flips it. onValueChanged is raised with the new
// value whenever the value changes through a click or SetIsOn.

#include "engine/core/Component.h"
#include "engine/core/Event.h"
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

private:
    bool isOn_ = false;
    bool interactable_ = true;
};

} // namespace Engine
