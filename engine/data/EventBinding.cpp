#include "engine/data/EventBinding.h"

namespace Engine
{

void EventBinding::Invoke() const
{
    // Rows are authored data and do not change at run time, but an action may destroy the owner;
    // its memory (and so this list) lives until the end of the frame.
    for (const Row& row : rows_)
        if (HandleTarget* target = row.target.Get()) row.action->invoke(*target, row.arg);
}

} // namespace Engine
