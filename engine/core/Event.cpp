#include "engine/core/Event.h"

namespace Engine::Detail
{

std::uint64_t NextEventEntryId()
{
    // Main thread only, like the events themselves.
    static std::uint64_t next = 0;
    return ++next;
}

} // namespace Engine::Detail
