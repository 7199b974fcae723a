#include "engine/ui/Toggle.h"

namespace Engine
{

void Toggle::SetIsOn(bool on)
{
    if (isOn_ == on) return;
    isOn_ = on;
    onValueChanged.Raise(on);
}

void Toggle::OnPointerClick(const PointerEventData&)
{
    if (interactable_ && IsActiveAndEnabled()) SetIsOn(!isOn_);
}

} // namespace Engine
