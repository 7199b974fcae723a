/*
 * Holds the part of a task's shared state that does not depend on the result type: failing,
 * registering continuations and handing them out. Registering and settling take the same mutex, so
 * a continuation is either stored in time for the settling call to collect it or turned away
 * because the task has settled, and then it runs in the caller. Continuations run with the lock
 * released, so they may use the same task again.
 */
#include "engine/core/Task.h"

#include "engine/core/Log.h"
#include "engine/core/MainThreadQueue.h"

namespace Engine::Detail
{

TaskStateBase::~TaskStateBase()
{
    // Cancellation stores an error too, but under its own status, so a dropped cancelled task logs
    // nothing.
    if (status_.load(std::memory_order_acquire) == TaskStatus::Faulted && !observed_.load())
        Log::Exception(error_, "Unobserved task error");
}

bool TaskStateBase::TrySetException(std::exception_ptr error, Dispatch dispatch)
{
    if (!error) throw std::invalid_argument("A task cannot fault with a null exception");
    return TrySettle(TaskStatus::Faulted, dispatch, [&] { error_ = std::move(error); });
}

bool TaskStateBase::TrySetCanceled(Dispatch dispatch)
{
    return TrySettle(TaskStatus::Canceled, dispatch,
                     [&] { error_ = std::make_exception_ptr(TaskCanceledError()); });
}

bool TaskStateBase::TryAddContinuation(Continuation& continuation)
{
    std::lock_guard lock(mutex_);
    if (status_.load(std::memory_order_relaxed) != TaskStatus::Pending) return false;
    continuations_.push_back(std::move(continuation));
    return true;
}

void TaskStateBase::OnCompleted(Continuation callback)
{
    if (!callback) return;
    // A refused callback was not moved from, so it can still be called here.
    if (!TryAddContinuation(callback)) callback();
}

void TaskStateBase::OnSettledHere(Continuation callback)
{
    if (!callback) return;
    {
        std::lock_guard lock(mutex_);
        if (status_.load(std::memory_order_relaxed) == TaskStatus::Pending)
        {
            hereContinuations_.push_back(std::move(callback));
            return;
        }
    }
    // Called outside the block that holds the lock: the callback may register on this same task,
    // and the mutex is not recursive.
    callback();
}

void TaskStateBase::ThrowIfFailed()
{
    TaskStatus status = Status();
    if (status != TaskStatus::Faulted && status != TaskStatus::Canceled) return;
    observed_.store(true);
    std::rethrow_exception(error_);
}

void TaskStateBase::RequireCompleted() const
{
    if (!IsCompleted())
        throw std::logic_error("The task has not completed; await it instead of reading its result");
}

void TaskStateBase::Deliver(std::vector<Continuation> ready, Dispatch dispatch)
{
    if (ready.empty()) return;
    if (dispatch == Dispatch::RunHere)
    {
        for (Continuation& continuation : ready)
        {
            // One throwing continuation must neither keep the rest from running nor escape into
            // the code that settled the task.
            try
            {
                continuation();
            }
            catch (...)
            {
                Log::Exception(std::current_exception(), "task continuation");
            }
        }
        return;
    }
    MainThreadQueue* queue = MainThreadQueue::Current();
    if (!queue)
    {
        Log::Error("A task settled with no main-thread queue current; {0} waiting continuation(s) dropped",
                   ready.size());
        return;
    }
    for (Continuation& continuation : ready)
        queue->Post(std::move(continuation));
}

} // namespace Engine::Detail
