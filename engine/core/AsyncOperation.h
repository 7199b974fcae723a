#pragma once
// The engine's handle of an asynchronous operation (scene load by address, asset load, web request,
// content download), shared through std::shared_ptr between the producer and its consumers.
// - Completion happens once: the producer's first Complete() fixes the outcome, a second one is
//   ignored with a warning. The completion event is raised synchronously inside that call, in
//   subscription order, with IsDone() already true; a subscriber added after completion is called at
//   once, inside OnCompleted(). An exception escaping a subscriber is logged and the others still run,
//   since a once-only event cannot be raised again for those it would skip.
// - Release() frees what the operation holds (the typed result). It does not cancel: a pending
//   operation still completes and calls its subscribers, late subscribers are still called at once,
//   and the queries keep answering the last state. Only Result() answers null from then on.
// - `co_await operation` inside a Task goes on at once when the operation is done, otherwise in the
//   main-thread work step after its completion. A failed operation does not throw there: read
//   Status() and Error() after the await.
// State queries are safe from any thread; subscribers run on the thread that completes the
// operation (or subscribes late), which for engine producers is the main thread.

#include "engine/core/Task.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace Engine
{

enum class OperationStatus
{
    None, // still running
    Succeeded,
    Failed
};

class AsyncOperation : public std::enable_shared_from_this<AsyncOperation>
{
public:
    using Callback = std::function<void(AsyncOperation&)>;
    using Token = std::uint64_t; // 0: nothing was stored

    AsyncOperation() = default;
    AsyncOperation(const AsyncOperation&) = delete;
    AsyncOperation& operator=(const AsyncOperation&) = delete;
    virtual ~AsyncOperation() = default;

    static std::shared_ptr<AsyncOperation> Create() { return std::make_shared<AsyncOperation>(); }

    bool IsDone() const;
    // 0..1; 1 once done.
    float Progress() const;
    OperationStatus Status() const;
    // The failure text; empty unless failed.
    std::string Error() const;
    bool IsReleased() const;

    // Stores the subscriber until completion and returns its token; on a done operation calls it at
    // once and returns 0.
    Token OnCompleted(Callback callback);
    // False when the token is not stored (unknown, already called or removed).
    bool RemoveOnCompleted(Token token);

    // For producers. Clamped to 0..1; NaN and calls after completion are ignored with a warning.
    void SetProgress(float progress);
    // A failure with no text gets a generic one, so a failure always says it failed.
    void Complete(bool success, std::string error = {});

    void Release();

protected:
    // Under the operation's lock.
    virtual void FreeResult() {}
    bool SucceededAndHeldLocked() const { return status_ == OperationStatus::Succeeded && !released_; }
    bool ReleasedLocked() const { return released_; }

    mutable std::mutex mutex_;

private:
    void Call(Callback& callback);

    OperationStatus status_ = OperationStatus::None;
    float progress_ = 0;
    std::string error_;
    bool released_ = false;
    std::vector<std::pair<Token, Callback>> subscribers_;
    Token nextToken_ = 1;
};

// An operation with a value, such as a loaded asset.
template <class T> class AsyncOperationOf : public AsyncOperation
{
public:
    static std::shared_ptr<AsyncOperationOf> Create() { return std::make_shared<AsyncOperationOf>(); }

    // For producers, before Complete(true). Dropped once released.
    void SetResult(T value)
    {
        std::lock_guard lock(mutex_);
        if (!ReleasedLocked()) result_ = std::move(value);
    }
    // The value of a succeeded operation; null while running, after a failure and after Release().
    // The pointer is valid until Release() or the operation goes; main thread only.
    T* Result()
    {
        std::lock_guard lock(mutex_);
        return SucceededAndHeldLocked() && result_ ? &*result_ : nullptr;
    }
    const T* Result() const { return const_cast<AsyncOperationOf*>(this)->Result(); }

protected:
    void FreeResult() override { result_.reset(); }

private:
    std::optional<T> result_;
};

// A task that completes with the operation's completion event (at once when it is done). A null
// operation gives a task faulted with std::invalid_argument.
Task<void> Await(std::shared_ptr<AsyncOperation> operation);

// `co_await operation` for any shared operation handle (found by argument-dependent lookup).
inline Detail::TaskAwaiter<void> operator co_await(const std::shared_ptr<AsyncOperation>& operation)
{
    return Await(operation).operator co_await();
}

} // namespace Engine
