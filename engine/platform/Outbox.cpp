#include "engine/platform/Outbox.h"

#include "engine/core/Clock.h"
#include "engine/core/Log.h"
#include "engine/data/JsonPlainText.h"

#include <bit>
#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstring>
#include <fcntl.h>
#include <system_error>
#include <type_traits>
#include <unistd.h>

namespace Engine
{
namespace
{

// The escaped rest of a text from its first byte that needs an escape, `at`.
[[gnu::noinline]] void AppendEscapedRest(std::string& out, std::string_view text, std::size_t at)
{
    std::size_t run = at; // start of the run of characters that go out as they are
    for (std::size_t i = at; i < text.size(); ++i)
    {
        const unsigned char c = static_cast<unsigned char>(text[i]);
        if (c >= 0x20 && c != '"' && c != '\\') continue;
        out.append(text.data() + run, i - run);
        run = i + 1;
        switch (c)
        {
        case '"':
            out += "\\\"";
            break;
        case '\\':
            out += "\\\\";
            break;
        case '\n':
            out += "\\n";
            break;
        case '\r':
            out += "\\r";
            break;
        case '\t':
            out += "\\t";
            break;
        default:
        {
            static constexpr char hex[] = "0123456789abcdef";
            const char escaped[] = {'\\', 'u', '0', '0', hex[c >> 4], hex[c & 15]};
            out.append(escaped, sizeof escaped);
        }
        }
    }
    out.append(text.data() + run, text.size() - run);
}

// A copy of a few bytes in word moves that stay inside both ranges, without a library call.
void CopyShort(char* to, const char* from, std::size_t size)
{
    auto move = [&](std::size_t at, auto word)
    {
        std::memcpy(&word, from + at, sizeof word);
        std::memcpy(to + at, &word, sizeof word);
    };
    if (size >= 8)
    {
        for (std::size_t at = 0; at + 8 < size; at += 8)
            move(at, std::uint64_t{});
        move(size - 8, std::uint64_t{}); // may overlap the word before
    }
    else if (size >= 4)
    {
        move(0, std::uint32_t{});
        move(size - 4, std::uint32_t{});
    }
    else if (size >= 2)
    {
        move(0, std::uint16_t{});
        move(size - 2, std::uint16_t{});
    }
    else if (size == 1)
        to[0] = from[0];
}

// `text` quoted and escaped, after a comma and before a colon when asked. Keys, names and most
// values are short and have nothing to escape: they go in with one append.
void AppendEscaped(std::string& out, std::string_view text, bool comma = false, bool colon = false)
{
    constexpr std::size_t kShort = 60;
    const std::size_t plain = Json::PlainPrefix(text, false);
    if (plain == text.size() && plain <= kShort)
    {
        char buffer[kShort + 4];
        std::size_t size = 0;
        if (comma) buffer[size++] = ',';
        buffer[size++] = '"';
        CopyShort(buffer + size, text.data(), plain);
        size += plain;
        buffer[size++] = '"';
        if (colon) buffer[size++] = ':';
        out.append(buffer, size);
        return;
    }
    if (comma) out += ',';
    out += '"';
    out.append(text.data(), plain);
    if (plain < text.size()) AppendEscapedRest(out, text, plain);
    out += '"';
    if (colon) out += ':';
}

// Shortest text that reads back the same value (std::to_chars), without a temporary string.
template <class T> void AppendChars(std::string& out, T value)
{
    char buffer[32];
    auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, value);
    out.append(buffer, ec == std::errc() ? end : buffer);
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

template <class F> void AppendNumber(std::string& out, F value)
{
    if (!std::isfinite(value))
    {
        out += "null";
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
        out += gDoubleTexts.Text(value);
    else
        out += gFloatTexts.Text(value);
}

} // namespace

// ---- OutboxLine ------------------------------------------------------------------------------

OutboxLine::OutboxLine(Outbox& outbox, std::string& text, bool query)
    : outbox_(outbox), lock_(outbox.mutex_, std::adopt_lock), text_(text), query_(query), needComma_(true)
{
}

OutboxLine::~OutboxLine()
{
    outbox_.EndLine(query_);
}

void OutboxLine::Separate()
{
    if (needComma_) text_ += ',';
    needComma_ = true;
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

OutboxLine& OutboxLine::Bool(bool value)
{
    Separate();
    text_ += value ? "true" : "false";
    return *this;
}

OutboxLine& OutboxLine::Int(std::int64_t value)
{
    Separate();
    AppendChars(text_, value);
    return *this;
}

OutboxLine& OutboxLine::UInt(std::uint64_t value)
{
    Separate();
    AppendChars(text_, value);
    return *this;
}

OutboxLine& OutboxLine::Number(double value)
{
    Separate();
    AppendNumber(text_, value);
    return *this;
}

OutboxLine& OutboxLine::Number(float value)
{
    Separate();
    AppendNumber(text_, value);
    return *this;
}

OutboxLine& OutboxLine::Null()
{
    Separate();
    text_ += "null";
    return *this;
}

OutboxLine& OutboxLine::BeginArray()
{
    Separate();
    text_ += '[';
    needComma_ = false;
    return *this;
}

OutboxLine& OutboxLine::EndArray()
{
    text_ += ']';
    needComma_ = true;
    return *this;
}

OutboxLine& OutboxLine::BeginObject()
{
    Separate();
    text_ += '{';
    needComma_ = false;
    return *this;
}

OutboxLine& OutboxLine::EndObject()
{
    text_ += '}';
    needComma_ = true;
    return *this;
}

OutboxLine& OutboxLine::Members(std::string_view text)
{
    Separate();
    text_ += text;
    return *this;
}

OutboxLine& OutboxLine::Quoted(std::string_view before, std::string_view value, std::string_view after)
{
    constexpr std::size_t kRoom = 128;
    if (before.size() + value.size() + after.size() + 3 <= kRoom &&
        Json::PlainPrefix(value, false) == value.size())
    {
        char buffer[kRoom];
        std::size_t size = 0;
        if (needComma_) buffer[size++] = ',';
        auto put = [&](std::string_view part)
        {
            CopyShort(buffer + size, part.data(), part.size());
            size += part.size();
        };
        put(before);
        buffer[size++] = '"';
        put(value);
        buffer[size++] = '"';
        put(after);
        text_.append(buffer, size);
    }
    else
    {
        Open(before);
        String(value);
        text_ += after;
    }
    needComma_ = after.empty();
    return *this;
}

OutboxLine& OutboxLine::Open(std::string_view text)
{
    if (needComma_) text_ += ',';
    text_ += text;
    needComma_ = false;
    return *this;
}

std::string OutboxLine::MemberText(std::string_view key, float value)
{
    std::string text;
    AppendEscaped(text, key);
    text += ':';
    AppendNumber(text, value);
    return text;
}

// ---- Outbox ----------------------------------------------------------------------------------

Outbox::Outbox(std::string service, const Clock& clock, std::atomic<bool>* recorded)
    : service_(std::move(service)), clock_(&clock), recorded_(recorded)
{
}

void Outbox::MarkBuffered()
{
    buffered_.store(true, std::memory_order_relaxed);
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
    std::lock_guard lock(mutex_);
    folder_ = std::move(folder);
    // Lines kept for want of a folder go out at the next flush of the owner's.
    if (buffered_.load(std::memory_order_relaxed)) MarkBuffered();
}

std::filesystem::path Outbox::FilePath() const
{
    std::lock_guard lock(mutex_);
    return folder_.empty() ? std::filesystem::path() : folder_ / (service_ + ".jsonl");
}

void Outbox::Begin(std::string& text, std::string_view call)
{
    text += "{\"call\":";
    AppendEscaped(text, call);
}

OutboxLine Outbox::Call(std::string_view call)
{
    mutex_.lock();
    EndPendingQuery();
    // Call names are short and plain: the line's head goes in as one piece.
    constexpr std::string_view head = "{\"call\":\"";
    constexpr std::string_view time = "\",\"t\":";
    constexpr std::size_t kRoom = 96;
    if (head.size() + call.size() + time.size() <= kRoom && Json::PlainPrefix(call, false) == call.size())
    {
        char text[kRoom];
        CopyShort(text, head.data(), head.size());
        CopyShort(text + head.size(), call.data(), call.size());
        CopyShort(text + head.size() + call.size(), time.data(), time.size());
        buffer_.append(text, head.size() + call.size() + time.size());
    }
    else
    {
        Begin(buffer_, call);
        buffer_ += ",\"t\":";
    }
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
        buffer_ += "}\n";
        return;
    }
    if (pendingRepeat_ > 0 && scratch_ == pendingQuery_)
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
    buffer_.append(pendingQuery_, 0, pendingCallEnd_);
    buffer_ += ",\"t\":";
    buffer_ += pendingTime_;
    buffer_.append(pendingQuery_, pendingCallEnd_, std::string::npos);
    if (pendingRepeat_ > 1)
    {
        buffer_ += ",\"repeat\":";
        AppendChars(buffer_, pendingRepeat_);
    }
    buffer_ += "}\n";
    pendingRepeat_ = 0;
}

void Outbox::WriteBuffered()
{
    std::string problem;
    {
        std::lock_guard lock(mutex_);
        problem = WriteLocked();
    }
    // Logged once, outside the lock; the calls from here on are dropped and the run goes on.
    if (!problem.empty()) Log::Error("{0}", problem);
}

void Outbox::FlushAll()
{
    {
        std::lock_guard lock(mutex_);
        EndPendingQuery();
    }
    Flush();
}

std::string Outbox::WriteLocked()
{
    if (buffer_.empty() || folder_.empty()) return {};
    if (failed_)
    {
        buffer_.clear();
        buffered_.store(false, std::memory_order_relaxed);
        return {};
    }
    std::string problem;
    if (fd_ < 0)
    {
        std::error_code ec;
        std::filesystem::create_directories(folder_, ec);
        std::filesystem::path file = folder_ / (service_ + ".jsonl");
        if (ec)
            problem = ec.message();
        else
        {
            fd_ = ::open(file.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
            if (fd_ < 0) problem = std::strerror(errno);
        }
    }
    std::size_t done = 0;
    while (problem.empty() && done < buffer_.size())
    {
        ssize_t n = ::write(fd_, buffer_.data() + done, buffer_.size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0)
            problem = n < 0 ? std::strerror(errno) : "nothing written";
        else
            done += static_cast<std::size_t>(n);
    }
    buffer_.clear();
    buffered_.store(false, std::memory_order_relaxed);
    if (problem.empty()) return {};
    failed_ = true;
    return Log::Format("Outbox: cannot write {0}: {1}; calls to {2} are no longer recorded",
                       (folder_ / (service_ + ".jsonl")).string(), problem, service_);
}

std::string Outbox::Buffered() const
{
    std::lock_guard lock(mutex_);
    std::string out = buffer_;
    if (pendingRepeat_ > 0)
    {
        out.append(pendingQuery_, 0, pendingCallEnd_);
        out += ",\"t\":" + pendingTime_;
        out.append(pendingQuery_, pendingCallEnd_, std::string::npos);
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
}

} // namespace Engine
