#pragma once
// Runs an authored list of steps in order: each step starts when the previous one completes, and
// OnSequenceCompleted is raised once the last one has. The completion handler is subscribed
// before a step acts, so a step that completes inside its own actions moves the sequence on in
// the same call: a run of instant steps executes within one call, and only a step that completes
// later (a delay) lets frames pass. A sequence without steps completes inside StartSequence.
//
// Restarting resets the position; a step of the earlier run that completes later still moves the
// restarted sequence on by one step, so start a sequence again only after it completed.

#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/core/Handle.h"
#include "game/gameplay/SequencerStep.h"

#include <vector>

namespace Utility
{

class Sequencer : public Engine::Component
{
public:
    Engine::Event<Sequencer*> OnSequenceCompleted;
    bool playOnStart = false;
    std::vector<Engine::Handle<SequencerStep>> steps;
    int currentStepIndex = -1;

    template <class V> void Fields(V& v)
    {
        v("playOnStart", playOnStart);
        v("steps", steps);
    }

    void Start() override;

    void StartSequence();

private:
    void ExcecuteNextStep();
    void HandleStepCompleted(SequencerStep* step);
};

} // namespace Utility
