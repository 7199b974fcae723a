#pragma once
// Routines: lazy, move-only C++20 coroutines stepped by a driver (the component scheduler, a
// parent routine, or code stepping one by hand). Each step runs to the next wait and exposes it
// as a WaitStep:
//
//   Routine Blink(Light& l) {
//       co_await WaitSeconds(0.5);      // scaled seconds
//       co_await WaitRealSeconds(1);    // unscaled seconds
//       co_await WaitFrame();           // one frame
//       co_await WaitEndOfFrame();
//       co_await WaitUntil([&] { return l.on; });
//       co_await myCustomWait;          // a CustomWait: KeepWaiting() tested each frame
//       co_await Fade(l);               // nested routine, started inside this step
//       co_await otherHandle;           // a routine started elsewhere
//   }
//
// Frame rules: a wait begun in frame N is next examined in frame N+1. Seconds d resume in the
// first frame M > N with time(M) - time(N) >= d; d <= 0 resumes in N+1; NaN never resumes (a
// warning is logged). An end-of-frame wait begun before the end-of-frame step resumes at that
// frame's end, otherwise at the next frame's. Predicates and custom waits are tested when reached
// (satisfied: go on in the same step), then in each frame's routine step. A nested child's first
// step runs inside the parent's step; the parent resumes right after the child's last step, but
// never in the frame it began waiting.

#include <coroutine>
#include <cstdint>
#include <exception>
#include <functional>
#include <utility>

namespace Engine
{

class CustomWait
{
public:
    virtual ~CustomWait() = default;
    virtual bool KeepWaiting() = 0;
};

class Routine;
class RoutineScheduler;

class RoutineHandle
{
public:
    RoutineHandle() = default;
    explicit operator bool() const { return scheduler_ != nullptr; }
    // Still running (not finished, not stopped).
    bool IsRunning() const;
    void Reset() { *this = {}; }
    friend bool operator==(const RoutineHandle&, const RoutineHandle&) = default;

private:
    friend class RoutineScheduler;
    RoutineHandle(RoutineScheduler* s, std::uint32_t index, std::uint32_t generation)
        : scheduler_(s), index_(index), generation_(generation)
    {
    }
    RoutineScheduler* scheduler_ = nullptr;
    std::uint32_t index_ = 0;
    std::uint32_t generation_ = 0;
};

struct WaitStep
{
    enum class Kind
    {
        Frame,
        Seconds,
        RealSeconds,
        EndOfFrame,
        Predicate,
        Custom,
        Nested,
        Handle
    };
    WaitStep(Kind k = Kind::Frame, double s = 0) : kind(k), seconds(s) {}
    Kind kind;
    double seconds;
    std::function<bool()> predicate; // keep waiting while it answers false
    CustomWait* custom = nullptr;
    Routine* nested = nullptr;
    RoutineHandle handle;
};

struct FrameWait
{
};
struct SecondsWait
{
    double seconds;
};
struct RealSecondsWait
{
    double seconds;
};
struct EndOfFrameWait
{
};
struct PredicateWait
{
    std::function<bool()> until;
};

inline FrameWait WaitFrame()
{
    return {};
}
inline SecondsWait WaitSeconds(double s)
{
    return {s};
}
inline RealSecondsWait WaitRealSeconds(double s)
{
    return {s};
}
inline EndOfFrameWait WaitEndOfFrame()
{
    return {};
}
inline PredicateWait WaitUntil(std::function<bool()> condition)
{
    return {std::move(condition)};
}
inline PredicateWait WaitWhile(std::function<bool()> condition)
{
    return {[c = std::move(condition)] { return !c(); }};
}

class Routine
{
public:
    struct promise_type;
    using Coro = std::coroutine_handle<promise_type>;

    struct Awaiter
    {
        promise_type* promise;
        bool await_ready() const noexcept { return false; }
        void await_suspend(std::coroutine_handle<>) const noexcept {}
        void await_resume() const
        {
            if (promise->childError) std::rethrow_exception(std::exchange(promise->childError, nullptr));
        }
    };

    struct promise_type
    {
        WaitStep current;
        std::exception_ptr error;      // escaped this routine
        std::exception_ptr childError; // rethrown into this routine at its await

        Routine get_return_object() { return Routine(Coro::from_promise(*this)); }
        std::suspend_always initial_suspend() noexcept { return {}; }
        std::suspend_always final_suspend() noexcept { return {}; }
        void return_void() {}
        void unhandled_exception() { error = std::current_exception(); }

        Awaiter Set(WaitStep step)
        {
            current = std::move(step);
            return {this};
        }
        Awaiter await_transform(FrameWait) { return Set(WaitStep()); }
        Awaiter await_transform(SecondsWait w) { return Set({WaitStep::Kind::Seconds, w.seconds}); }
        Awaiter await_transform(RealSecondsWait w) { return Set({WaitStep::Kind::RealSeconds, w.seconds}); }
        Awaiter await_transform(EndOfFrameWait) { return Set({WaitStep::Kind::EndOfFrame}); }
        Awaiter await_transform(PredicateWait w)
        {
            WaitStep s{WaitStep::Kind::Predicate};
            s.predicate = std::move(w.until);
            return Set(std::move(s));
        }
        Awaiter await_transform(CustomWait& w)
        {
            WaitStep s{WaitStep::Kind::Custom};
            s.custom = &w;
            return Set(std::move(s));
        }
        Awaiter await_transform(Routine& child)
        {
            WaitStep s{WaitStep::Kind::Nested};
            s.nested = &child;
            return Set(std::move(s));
        }
        Awaiter await_transform(Routine&& child) { return await_transform(child); }
        Awaiter await_transform(RoutineHandle h)
        {
            WaitStep s{WaitStep::Kind::Handle};
            s.handle = h;
            return Set(std::move(s));
        }
        // Anything that can say whether it has finished (tasks, async results) is waited on by polling.
        template <class T>
        requires requires(T& t)
        {
            {
                t.IsCompleted()
                } -> std::convertible_to<bool>;
        }
        auto await_transform(T& awaited)
        {
            WaitStep s{WaitStep::Kind::Predicate};
            s.predicate = [&awaited] { return static_cast<bool>(awaited.IsCompleted()); };
            current = std::move(s);
            struct PollAwaiter : Awaiter
            {
                T* awaited;
                decltype(auto) await_resume() const
                {
                    Awaiter::await_resume();
                    if constexpr (requires { awaited->Result(); }) return awaited->Result();
                }
            };
            return PollAwaiter{{this}, &awaited};
        }
        template <class T>
        requires requires(T& t)
        {
            {
                t.IsCompleted()
                } -> std::convertible_to<bool>;
        }
        auto await_transform(T&& awaited) { return await_transform(static_cast<T&>(awaited)); }
    };

    Routine() = default;
    Routine(Routine&& other) noexcept : coro_(std::exchange(other.coro_, {})) {}
    Routine& operator=(Routine&& other) noexcept
    {
        if (this != &other)
        {
            Destroy();
            coro_ = std::exchange(other.coro_, {});
        }
        return *this;
    }
    ~Routine() { Destroy(); }

    bool Valid() const { return static_cast<bool>(coro_); }
    bool Done() const { return !coro_ || coro_.done(); }
    // Runs to the next wait: true with Current() set, false once finished. An exception that
    // escaped the body is rethrown here.
    bool Step()
    {
        if (Done()) return false;
        coro_.resume();
        if (coro_.done())
        {
            if (auto e = std::exchange(coro_.promise().error, nullptr)) std::rethrow_exception(e);
            return false;
        }
        return true;
    }
    const WaitStep& Current() const { return coro_.promise().current; }
    // Makes the routine's pending await rethrow `error` when it next steps.
    void ThrowIntoAwait(std::exception_ptr error) { coro_.promise().childError = std::move(error); }

private:
    explicit Routine(Coro coro) : coro_(coro) {}
    void Destroy()
    {
        if (coro_) coro_.destroy();
        coro_ = {};
    }
    Coro coro_;
};

} // namespace Engine
