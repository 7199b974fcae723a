/*
 * Sends log lines to the console and, when any are registered, to captures and subscribers. A line
 * goes to the console first, and only a non-zero listener count takes it on to the second stage,
 * Pass. There captures record it on the logging thread under the shared lock, while subscribers
 * are called outside that lock: at once for the main thread, otherwise after a queue that
 * DeliverPendingLines empties. Registering and removing listeners changes the lists and the count
 * under the same lock, so the two agree.
 */
#include "engine/core/Log.h"

#include <algorithm>
#include <atomic>
#include <cxxabi.h>
#include <execinfo.h>
#include <iterator>
#include <spdlog/sinks/stdout_color_sinks.h>
#include <spdlog/spdlog.h>
#include <thread>
#include <typeinfo>

namespace Engine
{
namespace
{

struct LogState
{
    std::mutex mutex;
    std::vector<LogCapture*> captures;
    std::vector<std::pair<std::uint64_t, Log::Subscriber>> subscribers;
    std::vector<LogLine> pending; // off-thread lines waiting for the main thread
    std::uint64_t nextToken = 1;
    // Until SetMainThread is called, the thread that first touches the state counts as the main
    // one.
    std::thread::id mainThread = std::this_thread::get_id();
    std::atomic<bool> console{true};
    std::shared_ptr<spdlog::logger> logger;

    LogState()
    {
        logger = std::make_shared<spdlog::logger>("tokis",
                                                  std::make_shared<spdlog::sinks::stderr_color_sink_mt>());
        // Level name in colour, then the text: a warning "low" prints as "warning low".
        logger->set_pattern("%^%l%$ %v");
        logger->set_level(spdlog::level::trace);
    }
};

// Built on first use, so logging from another static's constructor already finds a working logger.
LogState& State()
{
    static LogState state;
    return state;
}

// Assertions and exceptions share one console level; captures and subscribers still get the exact
// kind.
spdlog::level::level_enum LevelOf(LogKind kind)
{
    switch (kind)
    {
    case LogKind::Info:
        return spdlog::level::info;
    case LogKind::Warning:
        return spdlog::level::warn;
    case LogKind::Error:
        return spdlog::level::err;
    case LogKind::Assertion:
    case LogKind::Exception:
        return spdlog::level::critical;
    }
    return spdlog::level::info;
}

// The demangler allocates its result with malloc, hence the free; on failure the mangled name is
// returned unchanged.
std::string Demangle(const char* name)
{
    int status = 0;
    char* out = abi::__cxa_demangle(name, nullptr, nullptr, &status);
    std::string result = status == 0 && out ? out : name;
    std::free(out);
    return result;
}

// Holds at most 24 frames, of which the first two are dropped. The symbols come as one malloc
// block, so a single free releases them all; if that allocation fails, the text stays empty.
std::string StackText()
{
    void* frames[24];
    int count = backtrace(frames, 24);
    char** symbols = backtrace_symbols(frames, count);
    std::string text;
    // Skip the facade's own frames.
    for (int i = 2; i < count && symbols; ++i)
    {
        text += "  at ";
        text += symbols[i];
        text += '\n';
    }
    std::free(symbols);
    return text;
}

// Must run without the log's lock, since a subscriber may itself log, subscribe or unsubscribe,
// and the mutex is not recursive.
void Deliver(const std::vector<std::pair<std::uint64_t, Log::Subscriber>>& subscribers, const LogLine& line)
{
    for (const auto& [token, subscriber] : subscribers)
    {
        try
        {
            subscriber(line);
        }
        catch (...)
        {
            // A failing subscriber must not take the logger down with it; say it on the console only.
            State().logger->error("log subscriber threw");
        }
    }
}

} // namespace

const char* ToString(LogKind kind)
{
    switch (kind)
    {
    case LogKind::Info:
        return "Info";
    case LogKind::Warning:
        return "Warning";
    case LogKind::Error:
        return "Error";
    case LogKind::Assertion:
        return "Assertion";
    case LogKind::Exception:
        return "Exception";
    }
    return "?";
}

bool Log::Console(LogKind kind, std::string_view text)
{
    LogState& s = State();
    // The text is passed as a finished message, not as a format, so braces in it print literally.
    if (s.console.load(std::memory_order_relaxed))
        s.logger->log(LevelOf(kind), spdlog::string_view_t(text.data(), text.size()));
    return listeners_.load(std::memory_order_acquire) > 0;
}

void Log::Write(LogKind kind, std::string text)
{
    if (Console(kind, text)) Pass(LogLine{kind, std::move(text)});
}

void Log::Write(LogKind kind, std::string_view text)
{
    if (Console(kind, text)) Pass(LogLine{kind, std::string(text)});
}

std::string Log::FormatFailed(std::string_view format, const fmt::format_error& e)
{
    return std::string(format) + " [format error: " + e.what() + "]";
}

void Log::WriteFormatted(LogKind kind, std::string_view format, fmt::format_args args)
{
    fmt::memory_buffer text;
    try
    {
        // May throw after writing part of the text; the catch ignores the buffer and logs the raw
        // format instead.
        fmt::vformat_to(std::back_inserter(text), format, args);
    }
    catch (const fmt::format_error& e)
    {
        Write(kind, FormatFailed(format, e));
        return;
    }
    Write(kind, std::string_view(text.data(), text.size()));
}

void Log::Pass(LogLine line)
{
    LogState& s = State();
    std::vector<std::pair<std::uint64_t, Subscriber>> subscribers;
    {
        std::lock_guard lock(s.mutex);
        for (LogCapture* capture : s.captures)
            capture->Record(line);
        // Without subscribers nothing is queued, so off-thread lines don't pile up.
        if (s.subscribers.empty()) return;
        if (std::this_thread::get_id() != s.mainThread)
        {
            s.pending.push_back(std::move(line));
            // Set under the lock that also guards the queue, so a flag raised for a new line can't
            // be wiped by a delivery already in progress.
            linesPending_.store(true, std::memory_order_release);
            return;
        }
        // A copy lets the callbacks run unlocked; one unsubscribed meanwhile by another callback
        // still gets this line.
        subscribers = s.subscribers;
    }
    Deliver(subscribers, line);
}

// The reference's dynamic type is reported: a std::runtime_error("bad") with context "Load" gives
// "Load: std::runtime_error: bad", then the stack.
void Log::Exception(const std::exception& e, std::string_view context)
{
    std::string text = context.empty() ? std::string() : std::string(context) + ": ";
    text += Demangle(typeid(e).name()) + ": " + e.what() + "\n" + StackText();
    Write(LogKind::Exception, std::move(text));
}

// Rethrowing is the way to reach the object behind the pointer. A null pointer, or a type not
// derived from std::exception, ends at the "unknown exception" text.
void Log::Exception(std::exception_ptr e, std::string_view context)
{
    try
    {
        if (e) std::rethrow_exception(e);
    }
    catch (const std::exception& ex)
    {
        Exception(ex, context);
        return;
    }
    catch (...)
    {
    }
    std::string text = context.empty() ? std::string() : std::string(context) + ": ";
    Write(LogKind::Exception, text + "unknown exception\n" + StackText());
}

void Log::SetMainThread()
{
    std::lock_guard lock(State().mutex);
    State().mainThread = std::this_thread::get_id();
}

bool Log::OnMainThread()
{
    std::lock_guard lock(State().mutex);
    return State().mainThread == std::this_thread::get_id();
}

std::uint64_t Log::Subscribe(Subscriber subscriber)
{
    std::lock_guard lock(State().mutex);
    std::uint64_t token = State().nextToken++;
    State().subscribers.emplace_back(token, std::move(subscriber));
    listeners_.fetch_add(1, std::memory_order_release);
    return token;
}

// The count drops by the entries actually removed, so an unknown token, or one used twice,
// subtracts 0. It has to be worked out before the erase, which invalidates the iterator.
void Log::Unsubscribe(std::uint64_t token)
{
    std::lock_guard lock(State().mutex);
    auto& subs = State().subscribers;
    auto gone = std::remove_if(subs.begin(), subs.end(), [&](const auto& s) { return s.first == token; });
    listeners_.fetch_sub(static_cast<int>(subs.end() - gone), std::memory_order_release);
    subs.erase(gone, subs.end());
}

// The queue is swapped out and the flag cleared under one lock, so a line logged during delivery
// waits for the next call. Subscribers are those registered now, not when the lines were logged.
// The thread isn't checked here: the caller must be on the main one.
void Log::DeliverPendingLines()
{
    std::vector<LogLine> lines;
    std::vector<std::pair<std::uint64_t, Log::Subscriber>> subscribers;
    {
        std::lock_guard lock(State().mutex);
        linesPending_.store(false, std::memory_order_relaxed);
        if (State().pending.empty()) return;
        lines.swap(State().pending);
        subscribers = State().subscribers;
    }
    for (const LogLine& line : lines)
        Deliver(subscribers, line);
}

void Log::SetConsole(bool on)
{
    State().console.store(on);
}

// Quiet captures must end in reverse order of creation. With the console on, an outer one saves
// true and an inner one false; the inner restores false, then the outer true.
LogCapture::LogCapture(bool quiet) : quiet_(quiet), wasConsole_(State().console.load())
{
    if (quiet_) Log::SetConsole(false);
    std::lock_guard lock(State().mutex);
    State().captures.push_back(this);
    Log::listeners_.fetch_add(1, std::memory_order_release);
}

LogCapture::~LogCapture()
{
    {
        // Pass records while holding this lock, so once the capture is off the list no thread can
        // still be writing into it.
        std::lock_guard lock(State().mutex);
        auto& caps = State().captures;
        auto gone = std::remove(caps.begin(), caps.end(), this);
        Log::listeners_.fetch_sub(static_cast<int>(caps.end() - gone), std::memory_order_release);
        caps.erase(gone, caps.end());
    }
    if (quiet_) Log::SetConsole(wasConsole_);
}

// Called with the log's lock held, so logging from here would deadlock. The capture's own lock is
// taken second and guards against readers, which take only that one.
void LogCapture::Record(const LogLine& line)
{
    std::lock_guard lock(mutex_);
    lines_.push_back(line);
}

// Returns a copy, so the caller can walk it while other threads go on recording.
std::vector<LogLine> LogCapture::Lines() const
{
    std::lock_guard lock(mutex_);
    return lines_;
}

std::vector<std::string> LogCapture::Texts(LogKind kind) const
{
    std::lock_guard lock(mutex_);
    std::vector<std::string> out;
    for (const auto& l : lines_)
        if (l.kind == kind) out.push_back(l.text);
    return out;
}

int LogCapture::Count(LogKind kind) const
{
    std::lock_guard lock(mutex_);
    return static_cast<int>(
        std::count_if(lines_.begin(), lines_.end(), [&](const auto& l) { return l.kind == kind; }));
}

// An empty fragment matches any line of that kind.
bool LogCapture::Contains(LogKind kind, std::string_view fragment) const
{
    std::lock_guard lock(mutex_);
    return std::any_of(lines_.begin(), lines_.end(),
                       [&](const auto& l)
                       { return l.kind == kind && l.text.find(fragment) != std::string::npos; });
}

void LogCapture::Clear()
{
    std::lock_guard lock(mutex_);
    lines_.clear();
}

} // namespace Engine
