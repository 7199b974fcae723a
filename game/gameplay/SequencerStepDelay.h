#pragma once
// A sequencer step that completes `delay` seconds of scaled game time after it starts.

#include "engine/core/Routine.h"
#include "game/gameplay/SequencerStep.h"

namespace Utility
{

class SequencerStepDelay : public SequencerStep
{
public:
    float delay = 1;

    template <class V> void Fields(V& v) { v("delay", delay); }

    void DoStepActions() override;

private:
    Engine::Routine Wait();
};

} // namespace Utility
