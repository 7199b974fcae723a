/*
 * Walks currentStepIndex along the steps: each completion returns through HandleStepCompleted to
 * ExcecuteNextStep. Instant steps nest these calls one inside another until a step waits or the
 * list ends.
 */
#include "game/gameplay/Sequencer.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/data/ComponentRegistry.h"

namespace Utility
{

void Sequencer::Start()
{
    if (playOnStart) StartSequence();
}

void Sequencer::StartSequence()
{
    // ExcecuteNextStep increments before it reads, so -1 makes step 0 the first.
    currentStepIndex = -1;
    ExcecuteNextStep();
}

void Sequencer::ExcecuteNextStep()
{
    ++currentStepIndex;
    if (currentStepIndex >= static_cast<int>(steps.size()))
    {
        OnSequenceCompleted.Raise(this);
        return;
    }
    SequencerStep* step = steps[static_cast<std::size_t>(currentStepIndex)].Get();
    if (!step)
    {
        // A missing step would otherwise hold the sequence (and the end screens after it) forever.
        Engine::Log::Error("Sequencer on '{0}': step {1} is missing or destroyed; it is skipped",
                           gameObject().name(), currentStepIndex);
        ExcecuteNextStep();
        return;
    }
    step->OnStepCompleted.Add(this, &Sequencer::HandleStepCompleted);
    step->DoStepActions();
}

void Sequencer::HandleStepCompleted(SequencerStep* step)
{
    // Unsubscribed before moving on: the same step may come next in the list and would then be
    // subscribed twice.
    step->OnStepCompleted.Remove(this, &Sequencer::HandleStepCompleted);
    ExcecuteNextStep();
}

} // namespace Utility

TOKIS_COMPONENT(Utility::Sequencer, "Utility.Sequencer", 0);
