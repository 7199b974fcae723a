/*
 * The wait runs in a routine, so the step holds the sequence without blocking the call that
 * started it.
 */
#include "game/gameplay/SequencerStepDelay.h"

#include "engine/data/ComponentRegistry.h"

namespace Utility
{

void SequencerStepDelay::DoStepActions()
{
    StartRoutine(Wait());
}

Engine::Routine SequencerStepDelay::Wait()
{
    co_await Engine::WaitSeconds(delay);
    CompleteStep();
}

} // namespace Utility

TOKIS_COMPONENT(Utility::SequencerStepDelay, "Utility.SequencerStepDelay", 0);
