#pragma once
// A sequencer step that switches objects on, then others off, and completes at once. An object in
// both lists ends switched off.

#include "engine/core/GameObject.h"
#include "engine/core/Handle.h"
#include "game/gameplay/SequencerStep.h"

#include <vector>

namespace Utility
{

class SequencerStepToggle : public SequencerStep
{
public:
    std::vector<Engine::Handle<Engine::GameObject>> objectsToEnable;
    std::vector<Engine::Handle<Engine::GameObject>> objectsToDisable;

    template <class V> void Fields(V& v)
    {
        v("objectsToEnable", objectsToEnable);
        v("objectsToDisable", objectsToDisable);
    }

    void DoStepActions() override;
};

} // namespace Utility
