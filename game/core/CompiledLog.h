#pragma once
// A log line from a format compiled at build time (FMT_COMPILE): the text the log's own calls give
// (Log::Info and the others), without reading the format again for every line. For the lines the
// game writes often.

#include "engine/core/Log.h"

#include <fmt/compile.h>
#include <string>

namespace Utility
{

template <class Format, class... Args>
void LogCompiled(Engine::LogKind kind, const Format& format, const Args&... args)
{
    // Measured first, so the line is one allocation of its own size and no buffer copy.
    std::string line(fmt::formatted_size(format, args...), '\0');
    fmt::format_to(line.data(), format, args...);
    Engine::Log::Write(kind, std::move(line));
}

} // namespace Utility
