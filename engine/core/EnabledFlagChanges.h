#pragma once
// How many times a component's enabled flag has changed on this thread (Component::SetEnabled,
// authored flags included). Code that mirrors flags every frame can tell from it that none has moved
// since it last looked. It only grows; the worlds of one thread share it, which can only make such
// code look again when it need not.

#include <cstdint>

namespace Engine
{

namespace Detail
{
// Inline and constant-initialised: reading it each frame is a load, not a call.
inline constinit thread_local std::uint64_t gEnabledFlagChanges = 0;
} // namespace Detail

inline std::uint64_t EnabledFlagChanges()
{
    return Detail::gEnabledFlagChanges;
}

} // namespace Engine
