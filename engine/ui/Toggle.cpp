/*
 * Flips a stored value on a click and notifies listeners only on a real change.
 */
#include "engine/ui/Toggle.h"

#include "engine/data/ComponentRegistry.h"

namespace Engine
{

TOKIS_COMPONENT(Toggle, "Engine.Toggle", 0);

void Toggle::OnFieldsApplied()
{
    if (!authoredOnValueChanged_.empty()) authoredOnValueChanged_.AttachTo(onValueChanged, this);
}

void Toggle::SetIsOn(bool on)
{
    if (isOn_ == on) return;
    // Stored before raising, so listeners that read isOn() see the new value.
    isOn_ = on;
    onValueChanged.Raise(on);
}

void Toggle::OnPointerClick(const PointerEventData&)
{
    if (interactable_ && IsActiveAndEnabled()) SetIsOn(!isOn_);
}

} // namespace Engine
