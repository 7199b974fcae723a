/*
 * Holds the state of one asynchronous operation and delivers its completion to subscribers.
 * Status, progress, error, the released flag and the subscriber list share one mutex, and
 * callbacks run only after it is dropped, because they may query or subscribe to the same
 * operation. Complete moves the status away from None once; from then on OnCompleted calls instead
 * of storing. Await builds on OnCompleted to turn the completion into a task.
 */
#include "engine/core/AsyncOperation.h"

#include "engine/core/Log.h"
#include "engine/core/TaskCompletionSource.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>

namespace Engine
{

bool AsyncOperation::IsDone() const
{
    std::lock_guard lock(mutex_);
    return status_ != OperationStatus::None;
}

float AsyncOperation::Progress() const
{
    std::lock_guard lock(mutex_);
    return progress_;
}

OperationStatus AsyncOperation::Status() const
{
    std::lock_guard lock(mutex_);
    return status_;
}

std::string AsyncOperation::Error() const
{
    std::lock_guard lock(mutex_);
    return error_;
}

bool AsyncOperation::IsReleased() const
{
    std::lock_guard lock(mutex_);
    return released_;
}

AsyncOperation::Token AsyncOperation::OnCompleted(Callback callback)
{
    if (!callback) return 0;
    {
        std::lock_guard lock(mutex_);
        // Checking and storing under one lock means a subscriber is either in the list Complete
        // takes or sees the finished status. None can fall between the two.
        if (status_ == OperationStatus::None)
        {
            Token token = nextToken_++;
            subscribers_.emplace_back(token, std::move(callback));
            return token;
        }
    }
    Call(callback);
    return 0;
}

bool AsyncOperation::RemoveOnCompleted(Token token)
{
    std::lock_guard lock(mutex_);
    auto found = std::find_if(subscribers_.begin(), subscribers_.end(),
                              [&](const auto& subscriber) { return subscriber.first == token; });
    if (found == subscribers_.end()) return false;
    subscribers_.erase(found);
    return true;
}

void AsyncOperation::SetProgress(float progress)
{
    std::lock_guard lock(mutex_);
    // Tested before clamping, since std::clamp would hand a NaN through: its comparisons are all
    // false.
    if (std::isnan(progress))
    {
        Log::Warning("Progress of an asynchronous operation set to NaN; keeping {0}", progress_);
        return;
    }
    if (status_ != OperationStatus::None)
    {
        Log::Warning("Progress {0} set on an asynchronous operation that is already done; ignored", progress);
        return;
    }
    progress_ = std::clamp(progress, 0.0f, 1.0f);
}

void AsyncOperation::Complete(bool success, std::string error)
{
    std::vector<std::pair<Token, Callback>> subscribers;
    {
        std::lock_guard lock(mutex_);
        if (status_ != OperationStatus::None)
        {
            Log::Warning(
                "An asynchronous operation was completed twice; the second completion ({0}) is ignored",
                success ? std::string("success") : "failure: " + error);
            return;
        }
        status_ = success ? OperationStatus::Succeeded : OperationStatus::Failed;
        // Text passed along with a success is dropped, so Error() stays empty.
        if (!success) error_ = error.empty() ? "The operation failed" : std::move(error);
        progress_ = 1;
        // Taking the list out under the lock leaves each callback to this call alone.
        // RemoveOnCompleted no longer finds these tokens, even from inside a running handler.
        subscribers.swap(subscribers_);
    }
    // A subscriber may drop the last handle to this operation.
    std::shared_ptr<AsyncOperation> keepAlive = weak_from_this().lock();
    for (auto& subscriber : subscribers)
        Call(subscriber.second);
}

void AsyncOperation::Release()
{
    std::lock_guard lock(mutex_);
    if (released_)
    {
        Log::Warning("An asynchronous operation was released twice");
        return;
    }
    released_ = true;
    // Status, error and subscribers are left alone, so a release while running does not stop the
    // completion.
    FreeResult();
}

void AsyncOperation::Call(Callback& callback)
{
    try
    {
        callback(*this);
    }
    catch (...)
    {
        // Swallowed here so that Complete's loop reaches the remaining subscribers.
        Log::Exception(std::current_exception(), "asynchronous operation completion handler");
    }
}

Task<void> Await(std::shared_ptr<AsyncOperation> operation)
{
    if (!operation)
        return Task<void>::FromException(
            std::make_exception_ptr(std::invalid_argument("Await of a null asynchronous operation")));
    TaskCompletionSource<void> source;
    // The lambda holds its own copy of the source, which keeps the task completable after this
    // function returns. For a finished operation it runs right here, so the returned task is
    // already complete.
    operation->OnCompleted([source](AsyncOperation&) mutable { source.TrySetResult(); });
    return source.Task();
}

} // namespace Engine
