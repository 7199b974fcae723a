#pragma once
// A log line from a format compiled at build time (FMT_COMPILE): the text the log's own calls give
// (Log::Info and the others), without reading the format again for every line. For the lines the
// game writes often.

#include "engine/core/Log.h"

#include <fmt/compile.h>
#include <iterator>
#include <string_view>

namespace Utility
{

template <class Format, class... Args>
void LogCompiled(Engine::LogKind kind, const Format& format, const Args&... args)
{
    // Into a buffer on the stack: the log copies the text only for whoever records it.
    fmt::memory_buffer line;
    fmt::format_to(std::back_inserter(line), format, args...);
    Engine::Log::Write(kind, std::string_view(line.data(), line.size()));
}

} // namespace Utility
