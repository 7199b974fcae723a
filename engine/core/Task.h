#pragma once
// Task<T>: an eager C++20 coroutine with shared, refcounted state, for plain classes (it needs no
// component). It behaves like a C# async Task:
// - Calling a Task function runs its body at once, inside the call, up to its first suspension.
// - Every Task object, the running coroutine and any completion source share one state, so a
//   detached task (all its Task objects dropped) still runs to its end.
// - `co_await task` goes on at once when the task has already finished. Otherwise the awaiter is
//   posted to MainThreadQueue::Current() when the task settles and resumes in the frame's
//   main-thread work step: never inside the settling call, and always on the main thread, whichever
//   thread settled the task. OnCompleted callbacks follow the same rule.
// - A fault or cancellation reaches every awaiter and Result() (a cancelled task throws
//   TaskCanceledError). A fault that nobody observed (by an await or Result()) before the last
//   reference to its state went is logged once as an exception.
// - Settling is thread-safe. When a task settles while no main-thread queue is current, its waiting
//   continuations are dropped with an error logged: running them on the settling thread could run
//   main-thread code on a foreign thread. A coroutine whose continuation was dropped stays suspended
//   for good, as one awaiting a task that never settles does.
// Task values are copied out to each awaiter, so T must be copyable.

#include <atomic>
#include <coroutine>
#include <exception>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <stdexcept>
#include <type_traits>
#include <utility>
#include <vector>

namespace Engine
{

// What an awaiter of a cancelled task, or Result() of one, receives.
class TaskCanceledError : public std::runtime_error
{
public:
    TaskCanceledError() : std::runtime_error("A task was canceled.") {}
};

enum class TaskStatus
{
    Pending,
    Succeeded,
    Faulted,
    Canceled
};

template <class T = void> class Task;

namespace Detail
{

// How waiting continuations leave a settling call. RunHere is for engine code that settles from
// inside the main-thread work step itself (delays), where the continuation is already in its step.
enum class Dispatch
{
    Post,
    RunHere
};

class TaskStateBase
{
public:
    using Continuation = std::function<void()>;

    TaskStateBase() = default;
    TaskStateBase(const TaskStateBase&) = delete;
    TaskStateBase& operator=(const TaskStateBase&) = delete;
    virtual ~TaskStateBase();

    TaskStatus Status() const { return status_.load(std::memory_order_acquire); }
    bool IsCompleted() const { return Status() != TaskStatus::Pending; }

    // Throws std::invalid_argument for a null exception.
    bool TrySetException(std::exception_ptr error, Dispatch dispatch = Dispatch::Post);
    bool TrySetCanceled(Dispatch dispatch = Dispatch::Post);

    // Stores the continuation (moved from) for the settling; false, leaving it untouched, when the
    // task has already settled.
    bool TryAddContinuation(Continuation& continuation);
    // At once when settled, otherwise posted to the main-thread queue at the settling.
    void OnCompleted(Continuation callback);
    // At once when settled, otherwise inside the settling call, on the settling thread.
    void OnSettledHere(Continuation callback);

    // Rethrows the fault (TaskCanceledError when cancelled) and counts it as observed.
    void ThrowIfFailed();
    // std::logic_error while pending.
    void RequireCompleted() const;

protected:
    // The first settling wins: `store` runs under the lock only for it.
    template <class Store> bool TrySettle(TaskStatus status, Dispatch dispatch, Store&& store)
    {
        std::vector<Continuation> ready;
        std::vector<Continuation> here;
        {
            std::lock_guard lock(mutex_);
            if (status_.load(std::memory_order_relaxed) != TaskStatus::Pending) return false;
            store();
            status_.store(status, std::memory_order_release);
            ready.swap(continuations_);
            here.swap(hereContinuations_);
        }
        Deliver(std::move(here), Dispatch::RunHere);
        Deliver(std::move(ready), dispatch);
        return true;
    }

private:
    static void Deliver(std::vector<Continuation> ready, Dispatch dispatch);

    mutable std::mutex mutex_;
    std::atomic<TaskStatus> status_{TaskStatus::Pending};
    std::exception_ptr error_; // written before status_ leaves Pending, read only after
    std::vector<Continuation> continuations_;
    std::vector<Continuation> hereContinuations_;
    std::atomic<bool> observed_{false};
};

template <class T> class TaskState : public TaskStateBase
{
public:
    template <class U> bool TrySetResult(U&& value, Dispatch dispatch = Dispatch::Post)
    {
        return TrySettle(TaskStatus::Succeeded, dispatch, [&] { value_.emplace(std::forward<U>(value)); });
    }
    // Rethrows a fault; the caller has checked that the task has settled.
    const T& Value()
    {
        ThrowIfFailed();
        return *value_;
    }

private:
    std::optional<T> value_;
};

template <> class TaskState<void> : public TaskStateBase
{
public:
    bool TrySetResult(Dispatch dispatch = Dispatch::Post)
    {
        return TrySettle(TaskStatus::Succeeded, dispatch, [] {});
    }
};

template <class T> struct TaskAwaiter
{
    std::shared_ptr<TaskState<T>> state;

    bool await_ready() const noexcept { return state->IsCompleted(); }
    // Settled in the meantime (by another thread): go on at once.
    bool await_suspend(std::coroutine_handle<> awaiting)
    {
        TaskStateBase::Continuation resume = [awaiting] { awaiting.resume(); };
        return state->TryAddContinuation(resume);
    }
    T await_resume()
    {
        if constexpr (std::is_void_v<T>)
            state->ThrowIfFailed();
        else
            return state->Value();
    }
};

template <class T> class TaskPromise;

} // namespace Detail

template <class T> class Task
{
public:
    using promise_type = Detail::TaskPromise<T>;

    // An empty task: every query and await of it throws std::logic_error.
    Task() = default;
    explicit Task(std::shared_ptr<Detail::TaskState<T>> state) : state_(std::move(state)) {}

    bool Valid() const { return state_ != nullptr; }
    bool IsCompleted() const { return State().IsCompleted(); }
    bool IsFaulted() const { return State().Status() == TaskStatus::Faulted; }
    bool IsCanceled() const { return State().Status() == TaskStatus::Canceled; }

    // The value (nothing for Task<void>). Rethrows a fault, throws TaskCanceledError when cancelled and
    // std::logic_error while pending: the main thread must never block on a task.
    decltype(auto) Result() const
    {
        State().RequireCompleted();
        if constexpr (std::is_void_v<T>)
            state_->ThrowIfFailed();
        else
            return state_->Value();
    }

    // For pollers such as the routine scheduler: at once when settled, otherwise in the main-thread
    // work step after the settling. Does not count as observing a fault.
    void OnCompleted(std::function<void()> callback) const { State().OnCompleted(std::move(callback)); }

    // A continuation where the task library chooses, as a thread-pool continuation would run:
    // inside the settling call on the settling thread (a stand-in SDK's worker thread, say), or at
    // once when the task has already settled. The answered task settles when `f` returns, or
    // faults with what it throws; its awaiters resume on the main thread as always.
    Task<void> ContinueWith(std::function<void(const Task&)> f) const;

    Detail::TaskAwaiter<T> operator co_await() const
    {
        State();
        return Detail::TaskAwaiter<T>{state_};
    }

    template <class U>
    requires(!std::is_void_v<T> && std::is_constructible_v<T, U>) static Task FromResult(U&& value)
    {
        auto state = std::make_shared<Detail::TaskState<T>>();
        state->TrySetResult(std::forward<U>(value));
        return Task(std::move(state));
    }

    static Task CompletedTask() requires std::is_void_v<T>
    {
        auto state = std::make_shared<Detail::TaskState<void>>();
        state->TrySetResult();
        return Task(std::move(state));
    }

    // A faulted task; like any fault, logged if nobody observes it.
    static Task FromException(std::exception_ptr error)
    {
        auto state = std::make_shared<Detail::TaskState<T>>();
        state->TrySetException(std::move(error));
        return Task(std::move(state));
    }

private:
    Detail::TaskState<T>& State() const
    {
        if (!state_) throw std::logic_error("Use of an empty Task");
        return *state_;
    }

    std::shared_ptr<Detail::TaskState<T>> state_;
};

template <class T> Task<void> Task<T>::ContinueWith(std::function<void(const Task&)> f) const
{
    auto done = std::make_shared<Detail::TaskState<void>>();
    State();
    // Weak: the continuation is stored in the state itself, and a task that never settles must
    // not keep itself alive. Whoever settles it holds it.
    std::weak_ptr<Detail::TaskState<T>> weak = state_;
    state_->OnSettledHere(
        [weak, f = std::move(f), done]
        {
            std::shared_ptr<Detail::TaskState<T>> state = weak.lock();
            if (!state) return;
            try
            {
                f(Task(state));
                done->TrySetResult();
            }
            catch (...)
            {
                done->TrySetException(std::current_exception());
            }
        });
    return Task<void>(done);
}

namespace Detail
{

template <class T> class TaskPromiseBase
{
public:
    Task<T> get_return_object() { return Task<T>(state_); }
    // Eager: the body runs inside the call.
    std::suspend_never initial_suspend() noexcept { return {}; }
    // The frame frees itself; the state lives on in whoever holds it.
    std::suspend_never final_suspend() noexcept { return {}; }
    void unhandled_exception() { state_->TrySetException(std::current_exception()); }

protected:
    std::shared_ptr<TaskState<T>> state_ = std::make_shared<TaskState<T>>();
};

template <class T> class TaskPromise : public TaskPromiseBase<T>
{
public:
    template <class U = T> void return_value(U&& value)
    {
        this->state_->TrySetResult(std::forward<U>(value));
    }
};

template <> class TaskPromise<void> : public TaskPromiseBase<void>
{
public:
    void return_void() { state_->TrySetResult(); }
};

} // namespace Detail

} // namespace Engine
