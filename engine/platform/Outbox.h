#pragma once
// A record of every call one outside service received, for a person to read after a run: one
// compact JSON object a line in <folder>/<service>.jsonl, `call` and `t` (simulated unscaled time)
// first, then what the caller adds (`event`, `params`, `args`, `answer`, ...), in call order.
//
// Lines are buffered in memory and written when Flush() is called (the world's Outboxes service
// does it at each frame's end and at quit); nothing is fsynced. The file is replaced by the first
// write of a run, so a run's file holds that run alone.
//
// A pure query (a readiness test asked every frame) is started with Query(): when its line equals
// the previous query's line apart from `t`, it is not written again but counted, and the line,
// once something else is recorded or at quit, carries `"repeat":N` (N > 1). A query waiting to be
// counted stays out of the file until then. Counting a repeat allocates nothing.
//
// A folder or file that cannot be written logs one error line; the calls are then dropped and the
// game goes on. Any thread may record (the stand-ins' worker-thread callbacks do).

#include <atomic>
#include <cstdint>
#include <filesystem>
#include <mutex>
#include <string>
#include <string_view>

namespace Engine
{

class Clock;
class Outbox;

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
    OutboxLine& Bool(bool value);
    OutboxLine& Int(std::int64_t value);
    OutboxLine& UInt(std::uint64_t value);
    // Shortest text that reads back the same; NaN and infinities become null.
    OutboxLine& Number(double value);
    OutboxLine& Number(float value); // shortest for the float: 0.1f is 0.1
    OutboxLine& Null();
    OutboxLine& BeginArray();
    OutboxLine& EndArray();
    OutboxLine& BeginObject();
    OutboxLine& EndObject();
    // Members already written by MemberText (joined by commas), put in as they are: for a caller
    // that sends the same members again and again.
    OutboxLine& Members(std::string_view text);
    // `"key":value` as Key(key).Number(value) writes it.
    static std::string MemberText(std::string_view key, float value);
    // Fixed text that opens a member or element, put in as it is (after a comma when one is due)
    // and left open: the value that follows goes in directly, as after Key(). For fixed fragments
    // such as `{"name":` that are written again and again.
    OutboxLine& Open(std::string_view text);
    // Open(before), then String(value), then `after` as it is: fixed text around a text value, in
    // one piece when it is short and needs no escape. A non-empty `after` (starting with its comma,
    // such as `,"valueToSum":`) leaves the line open as Open() does.
    OutboxLine& Quoted(std::string_view before, std::string_view value, std::string_view after = {});

    // Shorthands: Key(key) then the value.
    OutboxLine& Member(std::string_view key, std::string_view value) { return Key(key).String(value); }
    OutboxLine& Member(std::string_view key, const char* value) { return Key(key).String(value); }
    OutboxLine& Member(std::string_view key, bool value) { return Key(key).Bool(value); }
    OutboxLine& Member(std::string_view key, double value) { return Key(key).Number(value); }

private:
    friend class Outbox;
    OutboxLine(Outbox& outbox, std::string& text, bool query);
    void Separate();

    Outbox& outbox_;
    std::unique_lock<std::mutex> lock_;
    std::string& text_;
    bool query_;
    bool needComma_ = false;
};

class Outbox
{
public:
    // `service` names the file; `clock` gives `t` and must outlive the outbox. `recorded`, when
    // given, is set whenever lines are buffered (it outlives the outbox): the owner of many
    // outboxes tests it rather than every outbox.
    Outbox(std::string service, const Clock& clock, std::atomic<bool>* recorded = nullptr);
    ~Outbox();
    Outbox(const Outbox&) = delete;
    Outbox& operator=(const Outbox&) = delete;

    const std::string& service() const { return service_; }

    // Where the file goes; created with its parents at the first write. Set before the first
    // Flush; without a folder Flush keeps the lines.
    void SetFolder(std::filesystem::path folder);
    std::filesystem::path FilePath() const;

    // A line for a call: {"call":<call>,"t":<now>, ...what the caller adds}.
    OutboxLine Call(std::string_view call);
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

    // Lines recorded and not yet written, for tests and benchmarks.
    std::string Buffered() const;
    // Drops what is buffered (the bench uses it to keep memory flat).
    void DiscardBuffered();

private:
    friend class OutboxLine;
    void Begin(std::string& text, std::string_view call);
    void EndLine(bool query);
    void EndPendingQuery();
    std::string WriteLocked(); // the problem, when writing failed
    void WriteBuffered();
    void MarkBuffered();

    std::string service_;
    const Clock* clock_;
    mutable std::mutex mutex_;
    std::filesystem::path folder_;
    std::string buffer_;       // finished lines
    std::string scratch_;      // the query being written
    std::string pendingQuery_; // the last query's line less its end, `t` cut out
    std::string pendingTime_;  // its `t`
    std::uint64_t pendingRepeat_ = 0;
    std::size_t callEnd_ = 0, pendingCallEnd_ = 0; // where `t` goes back in
    int fd_ = -1;
    bool failed_ = false;
    // buffer_ may hold lines; written under the lock, read without it by Flush.
    std::atomic<bool> buffered_{false};
    std::atomic<bool>* recorded_;
};

} // namespace Engine
