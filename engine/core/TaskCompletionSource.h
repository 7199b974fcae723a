#pragma once
// The producer side of a Task: whoever holds the source settles its task once, from any thread.
// The first settling wins; the Try forms answer false after it, the plain forms throw
// std::logic_error. Copies share one task.

#include "engine/core/Task.h"

#include <memory>
#include <stdexcept>
#include <type_traits>
#include <utility>

namespace Engine
{

template <class T = void> class TaskCompletionSource
{
public:
    TaskCompletionSource() : state_(std::make_shared<Detail::TaskState<T>>()) {}

    Engine::Task<T> Task() const { return Engine::Task<T>(state_); }

    template <class U>
    requires(!std::is_void_v<T> && std::is_constructible_v<T, U>) bool TrySetResult(U&& value)
    {
        return state_->TrySetResult(std::forward<U>(value));
    }
    bool TrySetResult() requires std::is_void_v<T> { return state_->TrySetResult(); }
    // Throws std::invalid_argument for a null exception.
    bool TrySetException(std::exception_ptr error) { return state_->TrySetException(std::move(error)); }
    bool TrySetCanceled() { return state_->TrySetCanceled(); }

    template <class U>
    requires(!std::is_void_v<T> && std::is_constructible_v<T, U>) void SetResult(U&& value)
    {
        Require(TrySetResult(std::forward<U>(value)));
    }
    void SetResult() requires std::is_void_v<T> { Require(TrySetResult()); }
    void SetException(std::exception_ptr error) { Require(TrySetException(std::move(error))); }
    void SetCanceled() { Require(TrySetCanceled()); }

private:
    static void Require(bool settled)
    {
        if (!settled) throw std::logic_error("The task of this completion source has already settled");
    }

    std::shared_ptr<Detail::TaskState<T>> state_;
};

} // namespace Engine
