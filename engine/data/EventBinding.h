#pragma once
// An authored event binding: a list field of (target, action, constant argument) rows, written in
// scene and template files as
//
//     "onClick": [
//         {"target": 12, "action": "SetActive", "arg": {"bool": false}},
//         {"target": 7, "action": "Play"},
//         {"target": 7, "action": "SetLabel", "arg": {"string": "Go"}},
//         {"target": 9, "action": "Follow", "arg": {"object": 3}}
//     ]
//
// The target is an object or component id of the same file; the action is looked up in the
// target type's action registry at load (ActionList.h), an unknown action or a wrong argument kind
// being a load error. Objects have the action "SetActive" (bool) and every component "SetEnabled"
// (bool). Invoke runs the rows in authored order; a row whose target is dead is skipped; an
// exception from an action stops the rest and reaches the caller.

#include "engine/data/ActionList.h"
#include "engine/data/BindingArg.h"

#include <memory>
#include <vector>

namespace Engine
{

class EventBinding
{
public:
    struct Row
    {
        Handle<HandleTarget> target;
        std::shared_ptr<const BindingAction> action;
        BindingArg arg;
    };

    void Invoke() const;

    // Makes the rows an authored listener of `event` (an Engine::Event): they run before its
    // run-time handlers, and are skipped once `owner` (the component holding this field) is dead.
    template <class E> void AttachTo(E& event, HandleTarget* owner)
    {
        event.AddAuthored(owner, [this](auto&&...) { Invoke(); });
    }

    std::vector<Row>& rows() { return rows_; }
    const std::vector<Row>& rows() const { return rows_; }
    bool empty() const { return rows_.empty(); }

private:
    std::vector<Row> rows_;
};

} // namespace Engine
