#include "game/gameplay/SequencerStep.h"

namespace Utility
{

void SequencerStep::CompleteStep()
{
    if (!OnStepCompleted.Empty()) OnStepCompleted.Raise(this);
}

// The abstract base is never registered; its authored name still shows in reference errors.
static const bool kStepTypeNamed = []
{
    Engine::TypeInfoOf<SequencerStep>().name = "Utility.SequencerStep";
    return true;
}();

} // namespace Utility
