#pragma once
// The base of the steps a Sequencer runs one after another. A step does its work in DoStepActions
// and reports the end with CompleteStep, at once or later (after a wait).

#include "engine/core/Component.h"
#include "engine/core/Event.h"

namespace Utility
{

class SequencerStep : public Engine::Component
{
public:
    Engine::Event<SequencerStep*> OnStepCompleted;

    // What the step does; it must end, at once or later, with CompleteStep.
    virtual void DoStepActions() = 0;
    void DoStep() { DoStepActions(); }

protected:
    // Raises OnStepCompleted(this) when anybody listens.
    virtual void CompleteStep();
};

} // namespace Utility
