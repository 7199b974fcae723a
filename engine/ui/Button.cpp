#include "engine/ui/Button.h"

namespace Engine
{

void Button::OnPointerClick(const PointerEventData&)
{
    if (interactable_ && IsActiveAndEnabled()) onClick.Raise();
}

} // namespace Engine
