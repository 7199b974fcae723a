#pragma once
// A sequencer step that runs its authored handler rows (possibly none) and completes at once.

#include "engine/data/EventBinding.h"
#include "game/gameplay/SequencerStep.h"

namespace Utility
{

class SequencerStepEvent : public SequencerStep
{
public:
    Engine::EventBinding stepEvents;

    template <class V> void Fields(V& v) { v("stepEvents", stepEvents); }

    void DoStepActions() override;
};

} // namespace Utility
