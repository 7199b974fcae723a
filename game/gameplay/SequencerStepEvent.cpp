/*
 * The rows run before CompleteStep, so their effects are in place when the next step starts.
 */
#include "game/gameplay/SequencerStepEvent.h"

#include "engine/data/ComponentRegistry.h"

namespace Utility
{

void SequencerStepEvent::DoStepActions()
{
    if (!stepEvents.empty()) stepEvents.Invoke();
    CompleteStep();
}

} // namespace Utility

TOKIS_COMPONENT(Utility::SequencerStepEvent, "Utility.SequencerStepEvent", 0);
