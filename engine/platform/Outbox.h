#pragma once
// A record of every call one outside service received, for a person to read after a run: one
// compact JSON object a line in <folder>/<service>.jsonl, `call` and `t` (simulated unscaled time)
// first, then what the caller adds (`event`, `params`, `args`, `answer`, ...), in call order.
//
// Lines are buffered in memory and written when Flush() is called (the world's Outboxes service
// does it at frame ends, paced by real time, and at quit); nothing is fsynced. The file is
// replaced (created or emptied, its folder made) as soon as the folder is known, so a run's file
// holds that run alone, even when the service received nothing.
//
// A pure query (a readiness test asked every frame) is started with Query(): when its line equals
// the previous query's line apart from `t`, it is not written again but counted, and the line,
// once something else is recorded or at quit, carries `"repeat":N` (N > 1). A query waiting to be
// counted stays out of the file until then. Counting a repeat allocates nothing.
//
// A folder or file that cannot be written logs one error line (when the folder is set, or at the
// write that fails); the calls are then dropped and the game goes on. Any thread may record (the
// stand-ins' worker-thread callbacks do).

#include "engine/data/JsonPlainText.h"

#include <atomic>
#include <chrono>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <mutex>
#include <string>
#include <string_view>

namespace Engine
{

class Clock;
class Outbox;

namespace Detail
{

// The bytes of lines being built: pieces go in after one room check each, and pieces of a size
// known where they are written (the fixed texts) are copied in a few moves. std::string checks
// and copies more per piece than a line's many small pieces need.
class OutboxText
{
public:
    OutboxText();
    ~OutboxText();
    OutboxText(const OutboxText&) = delete;
    OutboxText& operator=(const OutboxText&) = delete;

    // Room for `n` more bytes, at the end; Advance() then counts those written.
    char* Room(std::size_t n)
    {
        if (n > capacity_ - size_) Grow(n);
        return data_ + size_;
    }
    void Advance(std::size_t n) { size_ += n; }
    void Append(std::string_view text)
    {
        std::memcpy(Room(text.size()), text.data(), text.size());
        size_ += text.size();
    }
    void Append(char c)
    {
        *Room(1) = c;
        ++size_;
    }

    std::string_view view() const { return {data_, size_}; }
    const char* data() const { return data_; }
    std::size_t size() const { return size_; }
    bool empty() const { return size_ == 0; }
    void clear() { size_ = 0; }
    void swap(OutboxText& other) noexcept;

private:
    void Grow(std::size_t n);

    char* data_;
    std::size_t size_ = 0;
    std::size_t capacity_;
};

// A copy of a few bytes in word moves that stay inside both ranges, without a library call.
inline void CopyShort(char* to, const char* from, std::size_t size)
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

} // namespace Detail

// One line being written; members go on until it is destroyed. Holds the outbox's lock.
class OutboxLine
{
public:
    OutboxLine(OutboxLine&&) = delete;
    ~OutboxLine();

    // A member of the line, or of the innermost open object.
    OutboxLine& Key(std::string_view key);
    // A value after Key(), or an element of the innermost open array.
    OutboxLine& String(std::string_view value);
    OutboxLine& Bool(bool value) { return value ? Put(",true", 5) : Put(",false", 6); }
    OutboxLine& Int(std::int64_t value);
    OutboxLine& UInt(std::uint64_t value);
    // Shortest text that reads back the same; NaN and infinities become null.
    OutboxLine& Number(double value);
    OutboxLine& Number(float value); // shortest for the float: 0.1f is 0.1
    OutboxLine& Null() { return Put(",null", 5); }
    OutboxLine& BeginArray()
    {
        Put(",[", 2);
        needComma_ = false;
        return *this;
    }
    OutboxLine& EndArray() { return Close(']'); }
    OutboxLine& BeginObject()
    {
        Put(",{", 2);
        needComma_ = false;
        return *this;
    }
    OutboxLine& EndObject() { return Close('}'); }
    // Members already written by MemberText (joined by commas), put in as they are: for a caller
    // that sends the same members again and again.
    OutboxLine& Members(std::string_view text)
    {
        Open(text);
        needComma_ = true;
        return *this;
    }
    // `"key":value` as Key(key).Number(value) writes it.
    static std::string MemberText(std::string_view key, float value);
    // Fixed text that opens a member or element, put in as it is (after a comma when one is due)
    // and left open: the value that follows goes in directly, as after Key(). For fixed fragments
    // such as `{"name":` that are written again and again.
    OutboxLine& Open(std::string_view text)
    {
        char* at = text_.Room(text.size() + 1);
        *at = ',';
        std::memcpy(at + needComma_, text.data(), text.size());
        text_.Advance(needComma_ + text.size());
        needComma_ = false;
        return *this;
    }
    // Open(before), then String(value), then `after` as it is: fixed text around a text value, in
    // one piece when it needs no escape. A non-empty `after` (starting with its comma, such as
    // `,"valueToSum":`) leaves the line open as Open() does.
    OutboxLine& Quoted(std::string_view before, std::string_view value, std::string_view after = "")
    {
        if (Json::PlainPrefix(value, false) != value.size()) return QuotedEscaped(before, value, after);
        char* at = text_.Room(before.size() + value.size() + after.size() + 3);
        char* const start = at;
        *at = ',';
        at += needComma_;
        std::memcpy(at, before.data(), before.size());
        at += before.size();
        *at++ = '"';
        Detail::CopyShort(at, value.data(), value.size());
        at += value.size();
        *at++ = '"';
        std::memcpy(at, after.data(), after.size());
        at += after.size();
        text_.Advance(static_cast<std::size_t>(at - start));
        needComma_ = after.empty();
        return *this;
    }

    // Shorthands: Key(key) then the value.
    OutboxLine& Member(std::string_view key, std::string_view value) { return Key(key).String(value); }
    OutboxLine& Member(std::string_view key, const char* value) { return Key(key).String(value); }
    OutboxLine& Member(std::string_view key, bool value) { return Key(key).Bool(value); }
    OutboxLine& Member(std::string_view key, double value) { return Key(key).Number(value); }

private:
    friend class Outbox;
    OutboxLine(Outbox& outbox, Detail::OutboxText& text, bool query);
    // `piece` starts with the comma it takes when one is due; the value after it is complete.
    OutboxLine& Put(const char* piece, std::size_t size)
    {
        char* at = text_.Room(size);
        *at = ',';
        std::memcpy(at + needComma_, piece + 1, size - 1);
        text_.Advance(size - 1 + needComma_);
        needComma_ = true;
        return *this;
    }
    OutboxLine& Close(char c)
    {
        text_.Append(c);
        needComma_ = true;
        return *this;
    }
    OutboxLine& QuotedEscaped(std::string_view before, std::string_view value, std::string_view after);

    Outbox& outbox_;
    std::unique_lock<std::mutex> lock_;
    Detail::OutboxText& text_;
    bool query_;
    bool needComma_ = false;
};

class Outbox
{
public:
    // `service` names the file; `clock` gives `t` and must outlive the outbox. `recorded`, when
    // given, is set when lines are buffered where none were, when kPacedBytes wait, and when a
    // folder is set for lines kept (it outlives the outbox): the owner of many outboxes tests it
    // rather than every outbox.
    Outbox(std::string service, const Clock& clock, std::atomic<bool>* recorded = nullptr);
    ~Outbox();
    Outbox(const Outbox&) = delete;
    Outbox& operator=(const Outbox&) = delete;

    const std::string& service() const { return service_; }

    // Where the file goes: it is replaced there now, its folder made. Lines buffered for a file
    // already open are written to it first. Without a folder Flush keeps the lines.
    void SetFolder(std::filesystem::path folder);
    std::filesystem::path FilePath() const;

    // A line for a call: {"call":<call>,"t":<now>, ...what the caller adds}. Call names are
    // short and plain: the line's head goes in as one piece, the name tested where it is known.
    OutboxLine Call(std::string_view call)
    {
        if (Json::PlainPrefix(call, false) != call.size()) return CallEscaped(call);
        constexpr std::string_view head = "{\"call\":\"";
        constexpr std::string_view time = "\",\"t\":";
        const std::size_t size = head.size() + call.size() + time.size();
        char* at = BeginCall(size);
        std::memcpy(at, head.data(), head.size());
        Detail::CopyShort(at + head.size(), call.data(), call.size());
        std::memcpy(at + head.size() + call.size(), time.data(), time.size());
        return EndCallHead(size);
    }
    // The same for a pure query, whose repeats collapse into one line.
    OutboxLine Query(std::string_view call);

    // Writes the buffered lines (not a query still being counted). Most frames record nothing:
    // that test is made here, with no lock; a line another thread is recording goes out with the
    // next flush.
    void Flush()
    {
        if (buffered_.load(std::memory_order_acquire)) WriteBuffered();
    }
    // Ends the counting of a query, then writes everything: at quit.
    void FlushAll();

    using SteadyTime = std::chrono::steady_clock::time_point;
    using SteadySpan = std::chrono::steady_clock::duration;
    static constexpr std::size_t kPacedBytes = 64 * 1024;
    // A frame end's write, paced by real time: the buffered lines are written when this outbox has
    // written none yet, when `interval` has passed since its last paced write, or when
    // kPacedBytes or more wait. Answers how long the lines left are held back, or
    // SteadySpan::max() when none are. Called from one thread, the owner's.
    SteadySpan FlushPaced(SteadyTime now, SteadySpan interval);

    // Lines recorded and not yet written, for tests and benchmarks.
    std::string Buffered() const;
    // Drops what is buffered (the bench uses it to keep memory flat).
    void DiscardBuffered();

private:
    friend class OutboxLine;
    void Begin(Detail::OutboxText& text, std::string_view call);
    // Locks, ends a query being counted and answers room for `size` bytes of a call's head.
    char* BeginCall(std::size_t size);
    // Counts the head written in that room, adds `t` and hands the line on.
    OutboxLine EndCallHead(std::size_t size);
    OutboxLine CallEscaped(std::string_view call);
    void EndLine(bool query);
    void EndPendingQuery();
    std::string WriteLocked();                  // the problem, when writing failed
    std::string OpenLocked();                   // the same for replacing the file
    std::string Problem(std::string_view what); // fails the outbox
    void LogProblem(const std::string& problem);
    void WriteBuffered();
    void MarkBuffered();
    void Signal();

    std::string service_;
    const Clock* clock_;
    mutable std::mutex mutex_;
    std::filesystem::path folder_;
    Detail::OutboxText buffer_;       // finished lines
    Detail::OutboxText scratch_;      // the query being written
    Detail::OutboxText pendingQuery_; // the last query's line less its end, `t` cut out
    Detail::OutboxText pendingTime_;  // its `t`
    std::uint64_t pendingRepeat_ = 0;
    std::size_t callEnd_ = 0, pendingCallEnd_ = 0; // where `t` goes back in
    int fd_ = -1;
    bool failed_ = false;
    bool pacedOnce_ = false; // a paced write was made; lastPaced_ holds its time
    SteadyTime lastPaced_{};
    // buffer_ may hold lines; written under the lock, read without it by Flush.
    std::atomic<bool> buffered_{false};
    std::atomic<bool> full_{false}; // kPacedBytes or more wait; the owner was told
    std::atomic<bool>* recorded_;
};

} // namespace Engine
