#include "engine/platform/Outbox.h"

#include "engine/core/Clock.h"
#include "engine/core/Log.h"
#include "engine/data/JsonPlainText.h"

#include <algorithm>
#include <bit>
#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <new>
#include <system_error>
#include <type_traits>
#include <unistd.h>

namespace Engine
{
namespace
{

// The escaped rest of a text from its first byte that needs an escape, `at`.
[[gnu::noinline]] void AppendEscapedRest(Detail::OutboxText& out, std::string_view text, std::size_t at)
{
    std::size_t run = at; // start of the run of characters that go out as they are
    for (std::size_t i = at; i < text.size(); ++i)
    {
        const unsigned char c = static_cast<unsigned char>(text[i]);
        if (c >= 0x20 && c != '"' && c != '\\') continue;
        out.Append(text.substr(run, i - run));
        run = i + 1;
        switch (c)
        {
        case '"':
            out.Append("\\\"");
            break;
        case '\\':
            out.Append("\\\\");
            break;
        case '\n':
            out.Append("\\n");
            break;
        case '\r':
            out.Append("\\r");
            break;
        case '\t':
            out.Append("\\t");
            break;
        default:
        {
            static constexpr char hex[] = "0123456789abcdef";
            const char escaped[] = {'\\', 'u', '0', '0', hex[c >> 4], hex[c & 15]};
            out.Append(std::string_view(escaped, sizeof escaped));
        }
        }
    }
    out.Append(text.substr(run));
}

// `text` quoted and escaped, after a comma and before a colon when asked. Keys, names and most
// values are short and have nothing to escape: they go in with one room check.
void AppendEscaped(Detail::OutboxText& out, std::string_view text, bool comma = false, bool colon = false)
{
    const std::size_t plain = Json::PlainPrefix(text, false);
    if (plain == text.size())
    {
        char* at = out.Room(text.size() + 4);
        char* const start = at;
        *at = ',';
        at += comma;
        *at++ = '"';
        Detail::CopyShort(at, text.data(), plain);
        at += plain;
        *at++ = '"';
        *at = ':';
        at += colon;
        out.Advance(static_cast<std::size_t>(at - start));
        return;
    }
    if (comma) out.Append(',');
    out.Append('"');
    out.Append(text.substr(0, plain));
    AppendEscapedRest(out, text, plain);
    out.Append('"');
    if (colon) out.Append(':');
}

// Shortest text that reads back the same value (std::to_chars), straight into the line.
template <class T> void AppendChars(Detail::OutboxText& out, T value)
{
    constexpr std::size_t kRoom = 32;
    char* at = out.Room(kRoom);
    auto [end, ec] = std::to_chars(at, at + kRoom, value);
    if (ec == std::errc()) out.Advance(static_cast<std::size_t>(end - at));
}

// The texts of the last few numbers of a type written on this thread, by their bits: the lines of
// one frame share their `t`, and calls repeat their values (a haptic's intensity and sharpness,
// say) with other numbers in between.
template <class F> struct NumberTexts
{
    using Bits = std::conditional_t<sizeof(F) == 8, std::uint64_t, std::uint32_t>;
    static constexpr std::size_t kEntries = 4;
    // NaNs: never looked up.
    static constexpr Bits kNone = sizeof(F) == 8 ? Bits(0x7FF8000000000001ull) : Bits(0x7FC00001u);
    struct Entry
    {
        Bits bits = kNone;
        std::uint8_t size = 0;
        char text[31] = {};
    };
    Entry entries[kEntries];
    std::uint8_t next = 0; // the entry a new value replaces

    std::string_view Text(F value)
    {
        const auto bits = std::bit_cast<Bits>(value);
        for (const Entry& e : entries)
            if (e.bits == bits) return {e.text, e.size};
        Entry& e = entries[next];
        next = static_cast<std::uint8_t>((next + 1) % kEntries);
        auto [end, ec] = std::to_chars(e.text, e.text + sizeof e.text, value);
        e.size = static_cast<std::uint8_t>(ec == std::errc() ? end - e.text : 0);
        e.bits = bits;
        return {e.text, e.size};
    }
};
constinit thread_local NumberTexts<double> gDoubleTexts;
constinit thread_local NumberTexts<float> gFloatTexts;

template <class F> void AppendNumber(Detail::OutboxText& out, F value)
{
    if (!std::isfinite(value))
    {
        out.Append("null");
        return;
    }
    // A whole number below 100000 has its digits as its shortest form (the exponent form is never
    // shorter); -0 keeps its sign through the general routine.
    if (value > -100000 && value < 100000)
        if (const auto whole = static_cast<std::int32_t>(value);
            static_cast<F>(whole) == value && (whole != 0 || !std::signbit(value)))
        {
            AppendChars(out, whole);
            return;
        }
    if constexpr (std::is_same_v<F, double>)
        out.Append(gDoubleTexts.Text(value));
    else
        out.Append(gFloatTexts.Text(value));
}

} // namespace

// ---- OutboxText -----------------------------------------------------------------------------

namespace Detail
{

// A line or two fit before the first growth; the buffer then keeps what it grew to.
OutboxText::OutboxText() : data_(static_cast<char*>(std::malloc(256))), capacity_(256)
{
    if (!data_) throw std::bad_alloc();
}

namespace
{
// A text that outgrows its first room holds a busy service's lines between two writes: it goes
// to this size at once rather than through the small doublings, each a copy of what it holds.
constexpr std::size_t kFirstGrowth = 8192;
} // namespace

OutboxText::~OutboxText()
{
    std::free(data_);
}

void OutboxText::Grow(std::size_t n)
{
    std::size_t capacity = std::max(capacity_ * 2, kFirstGrowth);
    while (capacity - size_ < n)
        capacity *= 2;
    char* data = static_cast<char*>(std::realloc(data_, capacity));
    if (!data) throw std::bad_alloc();
    data_ = data;
    capacity_ = capacity;
}

void OutboxText::swap(OutboxText& other) noexcept
{
    std::swap(data_, other.data_);
    std::swap(size_, other.size_);
    std::swap(capacity_, other.capacity_);
}

} // namespace Detail

// ---- OutboxLine ------------------------------------------------------------------------------

OutboxLine::OutboxLine(Outbox& outbox, Detail::OutboxText& text, bool query)
    : outbox_(outbox), lock_(outbox.mutex_, std::adopt_lock), text_(text), query_(query), needComma_(true)
{
}

OutboxLine::~OutboxLine()
{
    outbox_.EndLine(query_);
}

OutboxLine& OutboxLine::Key(std::string_view key)
{
    AppendEscaped(text_, key, needComma_, true);
    needComma_ = false;
    return *this;
}

OutboxLine& OutboxLine::String(std::string_view value)
{
    AppendEscaped(text_, value, needComma_);
    needComma_ = true;
    return *this;
}

OutboxLine& OutboxLine::Int(std::int64_t value)
{
    if (needComma_) text_.Append(',');
    needComma_ = true;
    AppendChars(text_, value);
    return *this;
}

OutboxLine& OutboxLine::UInt(std::uint64_t value)
{
    if (needComma_) text_.Append(',');
    needComma_ = true;
    AppendChars(text_, value);
    return *this;
}

OutboxLine& OutboxLine::Number(double value)
{
    if (needComma_) text_.Append(',');
    needComma_ = true;
    AppendNumber(text_, value);
    return *this;
}

OutboxLine& OutboxLine::Number(float value)
{
    if (needComma_) text_.Append(',');
    needComma_ = true;
    AppendNumber(text_, value);
    return *this;
}

OutboxLine& OutboxLine::QuotedEscaped(std::string_view before, std::string_view value, std::string_view after)
{
    Open(before);
    String(value);
    text_.Append(after);
    needComma_ = after.empty();
    return *this;
}

std::string OutboxLine::MemberText(std::string_view key, float value)
{
    Detail::OutboxText text;
    AppendEscaped(text, key);
    text.Append(':');
    AppendNumber(text, value);
    return std::string(text.view());
}

// ---- Outbox ----------------------------------------------------------------------------------

Outbox::Outbox(std::string service, const Clock& clock, std::atomic<bool>* recorded)
    : service_(std::move(service)), clock_(&clock), recorded_(recorded)
{
}

void Outbox::MarkBuffered()
{
    // The owner is told when there is something new to decide on: lines where there were none.
    // More lines while some wait change nothing until they are due or make kPacedBytes.
    if (buffered_.load(std::memory_order_relaxed)) return;
    buffered_.store(true, std::memory_order_relaxed);
    Signal();
}

void Outbox::Signal()
{
    // After buffered_: whoever sees the signal and then flushes sees the lines.
    if (recorded_) recorded_->store(true, std::memory_order_release);
}

Outbox::~Outbox()
{
    FlushAll();
    if (fd_ >= 0) ::close(fd_);
}

void Outbox::SetFolder(std::filesystem::path folder)
{
    std::string written, opened;
    {
        std::lock_guard lock(mutex_);
        // The same folder again keeps the file and what it holds.
        if (folder == folder_) return;
        if (fd_ >= 0)
        {
            written = WriteLocked(); // what was recorded while it was the file
            ::close(fd_);
            fd_ = -1;
        }
        folder_ = std::move(folder);
        failed_ = false;
        if (!folder_.empty()) opened = OpenLocked();
        // Lines kept for want of a folder go out at the next flush of the owner's.
        if (buffered_.load(std::memory_order_relaxed)) Signal();
    }
    LogProblem(written);
    LogProblem(opened);
}

std::filesystem::path Outbox::FilePath() const
{
    std::lock_guard lock(mutex_);
    return folder_.empty() ? std::filesystem::path() : folder_ / (service_ + ".jsonl");
}

void Outbox::Begin(Detail::OutboxText& text, std::string_view call)
{
    text.Append("{\"call\":");
    AppendEscaped(text, call);
}

char* Outbox::BeginCall(std::size_t size)
{
    mutex_.lock();
    EndPendingQuery();
    return buffer_.Room(size);
}

OutboxLine Outbox::EndCallHead(std::size_t size)
{
    buffer_.Advance(size);
    MarkBuffered();
    AppendNumber(buffer_, clock_->unscaledTime());
    return OutboxLine(*this, buffer_, false);
}

OutboxLine Outbox::CallEscaped(std::string_view call)
{
    mutex_.lock();
    EndPendingQuery();
    Begin(buffer_, call);
    buffer_.Append(",\"t\":");
    MarkBuffered();
    AppendNumber(buffer_, clock_->unscaledTime());
    return OutboxLine(*this, buffer_, false);
}

OutboxLine Outbox::Query(std::string_view call)
{
    mutex_.lock();
    scratch_.clear();
    Begin(scratch_, call);
    // `t` is left out of the text compared; it goes back in when the line is written.
    callEnd_ = scratch_.size();
    return OutboxLine(*this, scratch_, true);
}

void Outbox::EndLine(bool query)
{
    if (!query)
    {
        std::memcpy(buffer_.Room(2), "}\n", 2);
        buffer_.Advance(2);
        if (buffer_.size() >= kPacedBytes && !full_.load(std::memory_order_relaxed))
        {
            full_.store(true, std::memory_order_relaxed);
            Signal();
        }
        return;
    }
    if (pendingRepeat_ > 0 && scratch_.view() == pendingQuery_.view())
    {
        ++pendingRepeat_;
        return;
    }
    EndPendingQuery();
    pendingQuery_.swap(scratch_);
    pendingTime_.clear();
    AppendNumber(pendingTime_, clock_->unscaledTime());
    pendingCallEnd_ = callEnd_;
    pendingRepeat_ = 1;
}

void Outbox::EndPendingQuery()
{
    if (pendingRepeat_ == 0) return;
    MarkBuffered();
    buffer_.Append(pendingQuery_.view().substr(0, pendingCallEnd_));
    buffer_.Append(",\"t\":");
    buffer_.Append(pendingTime_.view());
    buffer_.Append(pendingQuery_.view().substr(pendingCallEnd_));
    if (pendingRepeat_ > 1)
    {
        buffer_.Append(",\"repeat\":");
        AppendChars(buffer_, pendingRepeat_);
    }
    buffer_.Append("}\n");
    pendingRepeat_ = 0;
}

void Outbox::WriteBuffered()
{
    std::string problem;
    {
        std::lock_guard lock(mutex_);
        problem = WriteLocked();
    }
    LogProblem(problem);
}

void Outbox::LogProblem(const std::string& problem)
{
    // Logged once, outside the lock; the calls from here on are dropped and the run goes on.
    if (!problem.empty()) Log::Error("{0}", problem);
}

Outbox::SteadySpan Outbox::FlushPaced(SteadyTime now, SteadySpan interval)
{
    if (!buffered_.load(std::memory_order_acquire)) return SteadySpan::max();
    // Only the owner's thread paces: lastPaced_ is its own. Lines that are not due are left
    // without taking the lock.
    if (pacedOnce_ && now - lastPaced_ < interval && !full_.load(std::memory_order_relaxed))
        return lastPaced_ + interval - now;
    std::string problem;
    SteadySpan held = SteadySpan::max();
    {
        std::lock_guard lock(mutex_);
        if (buffer_.empty()) return held;
        if (!pacedOnce_ || now - lastPaced_ >= interval || buffer_.size() >= kPacedBytes || folder_.empty())
        {
            // Without a folder nothing is written and nothing is held back for the clock.
            if (!folder_.empty())
            {
                pacedOnce_ = true;
                lastPaced_ = now;
            }
            problem = WriteLocked();
        }
        else
            held = lastPaced_ + interval - now;
    }
    LogProblem(problem);
    return held;
}

void Outbox::FlushAll()
{
    {
        std::lock_guard lock(mutex_);
        EndPendingQuery();
    }
    Flush();
}

std::string Outbox::OpenLocked()
{
    std::error_code ec;
    std::filesystem::create_directories(folder_, ec);
    if (ec) return Problem(ec.message());
    const std::filesystem::path file = folder_ / (service_ + ".jsonl");
    fd_ = ::open(file.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd_ < 0) return Problem(std::strerror(errno));
    return {};
}

std::string Outbox::Problem(std::string_view what)
{
    failed_ = true;
    return Log::Format("Outbox: cannot write {0}: {1}; calls to {2} are no longer recorded",
                       (folder_ / (service_ + ".jsonl")).string(), what, service_);
}

std::string Outbox::WriteLocked()
{
    if (buffer_.empty() || folder_.empty()) return {};
    std::string problem;
    // The file was opened, or failed to be, when the folder was set.
    std::size_t done = 0;
    while (!failed_ && done < buffer_.size())
    {
        ssize_t n = ::write(fd_, buffer_.data() + done, buffer_.size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0)
            problem = Problem(n < 0 ? std::strerror(errno) : "nothing written");
        else
            done += static_cast<std::size_t>(n);
    }
    buffer_.clear();
    buffered_.store(false, std::memory_order_relaxed);
    full_.store(false, std::memory_order_relaxed);
    return problem;
}

std::string Outbox::Buffered() const
{
    std::lock_guard lock(mutex_);
    std::string out(buffer_.view());
    if (pendingRepeat_ > 0)
    {
        out += pendingQuery_.view().substr(0, pendingCallEnd_);
        out += ",\"t\":";
        out += pendingTime_.view();
        out += pendingQuery_.view().substr(pendingCallEnd_);
        if (pendingRepeat_ > 1) out += ",\"repeat\":" + std::to_string(pendingRepeat_);
        out += "}\n";
    }
    return out;
}

void Outbox::DiscardBuffered()
{
    std::lock_guard lock(mutex_);
    buffer_.clear();
    buffered_.store(false, std::memory_order_relaxed);
    full_.store(false, std::memory_order_relaxed);
}

} // namespace Engine
