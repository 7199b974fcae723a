#pragma once
// Test support for sequences: a step that notes each run and completes at once or when told, and
// authored binding rows made from code.

#include "engine/data/EventBinding.h"
#include "game/gameplay/SequencerStep.h"

#include <functional>
#include <memory>
#include <utility>

namespace Utility::Testing
{

class RecordingStep : public SequencerStep
{
public:
    std::function<void()> onRun;
    bool completeAtOnce = true;
    int runs = 0;

    void DoStepActions() override
    {
        ++runs;
        if (onRun) onRun();
        if (completeAtOnce) CompleteStep();
    }
    void Finish() { CompleteStep(); }
};

// One binding row that calls `f` while `target` lives.
inline Engine::EventBinding::Row BindingRow(Engine::HandleTarget* target, std::function<void()> f)
{
    auto action = std::make_shared<Engine::BindingAction>();
    action->name = "Note";
    action->kind = Engine::BindingArgKind::None;
    action->invoke = [f = std::move(f)](Engine::HandleTarget&, const Engine::BindingArg&) { f(); };
    return {Engine::Handle<Engine::HandleTarget>(target), std::move(action), {}};
}

} // namespace Utility::Testing
