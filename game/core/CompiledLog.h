#pragma once
// A log line from a format compiled at build time (FMT_COMPILE): the text the log's own calls give
// (Log::Info and the others), without reading the format again for every line. For the lines the
// game writes often.

#include "engine/core/Log.h"

#include <fmt/compile.h>

namespace Utility
{

template <class Format, class... Args>
void LogCompiled(Engine::LogKind kind, const Format& format, const Args&... args)
{
    Engine::Log::Write(kind, fmt::format(format, args...));
}

} // namespace Utility
