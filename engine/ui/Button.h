#pragma once
// A clickable control: a click on it (see EventSystem) raises onClick while it is interactable.
// A button that is not interactable still takes the pointer (nothing under it gets the click);
// it just does nothing.

#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/ui/PointerHandlers.h"

namespace Engine
{

class Button : public Component, public IPointerClickHandler
{
public:
    bool interactable() const { return interactable_; }
    void SetInteractable(bool on) { interactable_ = on; }

    // Listeners in the order they were added.
    Event<> onClick;

    void OnPointerClick(const PointerEventData& e) override;

private:
    bool interactable_ = true;
};

} // namespace Engine
