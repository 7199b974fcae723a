#pragma once
// The one log facade. Five kinds of line; texts use "{0}" placeholders formatted by fmt.
// Any thread may log. Stream subscribers always run on the main thread: lines logged
// elsewhere wait for the frame's main-thread work step (DeliverPending).

#include <atomic>
#include <cstdint>
#include <exception>
#include <fmt/format.h>
#include <functional>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

namespace Engine
{

enum class LogKind
{
    Info,
    Warning,
    Error,
    Assertion,
    Exception
};

const char* ToString(LogKind kind);

struct LogLine
{
    LogKind kind = LogKind::Info;
    std::string text;
};

class Log
{
public:
    using Subscriber = std::function<void(const LogLine&)>;

    template <class... Args> static void Info(std::string_view format, Args&&... args)
    {
        Emit(LogKind::Info, format, args...);
    }
    template <class... Args> static void Warning(std::string_view format, Args&&... args)
    {
        Emit(LogKind::Warning, format, args...);
    }
    template <class... Args> static void Error(std::string_view format, Args&&... args)
    {
        Emit(LogKind::Error, format, args...);
    }
    template <class... Args> static void Assertion(std::string_view format, Args&&... args)
    {
        Emit(LogKind::Assertion, format, args...);
    }
    // The exception's type and message, then the stack text of the logging site.
    static void Exception(const std::exception& e, std::string_view context = {});
    static void Exception(std::exception_ptr e, std::string_view context = {});

    static void Write(LogKind kind, std::string text);
    // The same for a text the caller keeps: it is copied only when a capture or a subscriber
    // takes the line, so a line nobody records costs no allocation.
    static void Write(LogKind kind, std::string_view text);
    static void Write(LogKind kind, const char* text) { Write(kind, std::string_view(text)); }

    // Formats like the log calls do; a bad format string yields the raw text and a note, never a throw.
    template <class... Args> static std::string Format(std::string_view format, Args&&... args)
    {
        if constexpr (sizeof...(Args) == 0)
            return std::string(format);
        else
        {
            try
            {
                return fmt::vformat(format, fmt::make_format_args(args...));
            }
            catch (const fmt::format_error& e)
            {
                return FormatFailed(format, e);
            }
        }
    }

    // The calling thread becomes the main thread for stream delivery.
    static void SetMainThread();
    static bool OnMainThread();

    static std::uint64_t Subscribe(Subscriber subscriber);
    static void Unsubscribe(std::uint64_t token);
    // Delivers lines logged off the main thread to the stream subscribers. Asked every frame:
    // with none waiting it is one load of a flag, inline.
    static void DeliverPending()
    {
        if (linesPending_.load(std::memory_order_acquire)) DeliverPendingLines();
    }

    // Console output on or off (captures and subscribers still see every line).
    static void SetConsole(bool on);

private:
    friend class LogCapture;
    template <class... Args> static void Emit(LogKind kind, std::string_view format, Args&... args)
    {
        if constexpr (sizeof...(Args) == 0)
            Write(kind, format);
        else
            WriteFormatted(kind, format, fmt::make_format_args(args...));
    }
    // The raw text and a note, for a format string that fails.
    static std::string FormatFailed(std::string_view format, const fmt::format_error& e);
    // Formats into a buffer on the stack, so a line nobody records is never a heap string.
    static void WriteFormatted(LogKind kind, std::string_view format, fmt::format_args args);
    // The console, then whether anyone else takes the line.
    static bool Console(LogKind kind, std::string_view text);
    static void Pass(LogLine line);
    [[gnu::noinline]] static void DeliverPendingLines();
    // Set with the off-thread lines waiting for delivery, so a frame with none takes no lock.
    static constinit inline std::atomic<bool> linesPending_{false};
    // Captures plus subscribers, changed under the log's lock: with none, a line goes to the
    // console only.
    static constinit inline std::atomic<int> listeners_{0};
};

// Records every line written while it lives, from any thread; for tests.
class LogCapture
{
public:
    explicit LogCapture(bool quiet = true);
    ~LogCapture();
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;

    std::vector<LogLine> Lines() const;
    std::vector<std::string> Texts(LogKind kind) const;
    int Count(LogKind kind) const;
    bool Contains(LogKind kind, std::string_view fragment) const;
    void Clear();

    void Record(const LogLine& line);

private:
    mutable std::mutex mutex_;
    std::vector<LogLine> lines_;
    bool quiet_;
    bool wasConsole_;
};

} // namespace Engine
