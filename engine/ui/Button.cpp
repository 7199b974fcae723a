/*
 * Raises onClick for a pointer click while the button is interactable and active, and attaches the
 * authored rows once the fields are applied.
 */
#include "engine/ui/Button.h"

#include "engine/data/ComponentRegistry.h"

namespace Engine
{

TOKIS_COMPONENT(Button, "Engine.Button", 0);

void Button::OnFieldsApplied()
{
    if (!authoredOnClick_.empty()) authoredOnClick_.AttachTo(onClick, this);
}

void Button::OnPointerClick(const PointerEventData&)
{
    if (interactable_ && IsActiveAndEnabled()) onClick.Raise();
}

} // namespace Engine
