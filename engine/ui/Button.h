#pragma once
// A clickable control: a click on it (see EventSystem) raises onClick while it is interactable.
// A button that is not interactable still takes the pointer (nothing under it gets the click);
// it just does nothing.
//
// Authored ("Engine.Button"): "interactable", and "onClick", binding rows (EventBinding.h) that
// become onClick's authored listeners: they run before every run-time listener, and stop with the
// button. Bindings can call SetInteractable (bool).

#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/data/EventBinding.h"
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

    template <class V> void Fields(V& v)
    {
        v("interactable", interactable_);
        v("onClick", authoredOnClick_);
    }
    template <class A> static void Actions(A& actions)
    {
        actions.Add("SetInteractable", &Button::SetInteractable);
    }
    void OnFieldsApplied();

private:
    bool interactable_ = true;
    EventBinding authoredOnClick_;
};

} // namespace Engine
