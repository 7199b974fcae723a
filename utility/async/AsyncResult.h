#pragma once
// A one-shot result carrying a value of type T: the producer creates it pending, hands it out at
// once and later completes (with a value) or fails it exactly once. Consumers subscribe (late
// subscribers are called at once when the outcome matches), wait for it in a routine
// (`co_await *result`), or await its task in a Task coroutine (`co_await result->Task()`). Main
// thread only; shared by std::shared_ptr between the producer and its consumers.
//
// The task is made on the first read of Task() only, so results watched through handlers or routines
// never make one. FromTask bridges an engine task into a result: it fails (never cancels) when the
// task faults or is cancelled, and the error raised again by that failure is the detached bridge's
// unhandled error, logged once by the task facility.

#include "engine/core/TaskCompletionSource.h"
#include "utility/async/AsyncCore.h"
#include "utility/async/IAsyncResult.h"
#include "utility/async/InvalidOperationError.h"

#include <memory>
#include <optional>
#include <stdexcept>

namespace Norvale::Utility
{

template <class T> class AsyncResult final : public Detail::AsyncCore<IAsyncResult<T>>
{
    using Core = Detail::AsyncCore<IAsyncResult<T>>;

public:
    using SuccessHandler = std::function<void()>;
    using ResultHandler = std::function<void(const T&)>;
    using ErrorHandler = std::function<void(const std::string&)>;

    AsyncResult() = default;
    AsyncResult(SuccessHandler success, ErrorHandler error) : Core({}, std::move(success), std::move(error))
    {
    }
    AsyncResult(SuccessHandler complete, SuccessHandler success, ErrorHandler error)
        : Core(std::move(complete), std::move(success), std::move(error))
    {
    }
    AsyncResult(ResultHandler success, ErrorHandler error) : Core({}, {}, std::move(error))
    {
        onSuccessResult.Add(std::move(success));
    }
    AsyncResult(SuccessHandler complete, ResultHandler success, ErrorHandler error)
        : Core(std::move(complete), {}, std::move(error))
    {
        onSuccessResult.Add(std::move(success));
    }

    static std::shared_ptr<AsyncResult> Create() { return std::make_shared<AsyncResult>(); }
    static std::shared_ptr<AsyncResult> CreateAlreadyCompleted(T _result)
    {
        auto made = Create();
        made->Complete(std::move(_result));
        return made;
    }
    static std::shared_ptr<AsyncResult> CreateAlreadyFailed(const std::string& _error)
    {
        auto made = Create();
        made->FailWithError(_error);
        return made;
    }
    static std::shared_ptr<AsyncResult> CreateAlreadyFailed(const std::string& _error, T _result)
    {
        auto made = Create();
        made->FailWithError(_error, std::move(_result));
        return made;
    }
    static std::shared_ptr<AsyncResult> FromTask(Engine::Task<T> task)
    {
        auto made = Create();
        AwaitTask(made, [task = std::move(task)] { return task; });
        return made;
    }
    static std::shared_ptr<AsyncResult> FromTask(std::function<Engine::Task<T>()> factory)
    {
        auto made = Create();
        AwaitTask(made, std::move(factory));
        return made;
    }

    const T& Result() const override { return result_; }

    AsyncResult& Complete(T _result)
    {
        if (!this->CanSettle()) return *this;
        this->Settle(
            [&]
            {
                result_ = std::move(_result);
                this->onComplete.Run();
                this->onSuccess.Run();
                onSuccessResult.Run(result_);
                if (taskCompletionSource) taskCompletionSource->TrySetResult(result_);
            });
        return *this;
    }

    AsyncResult& FailWithError(const std::string& _error) { return Fail(_error, std::nullopt); }
    AsyncResult& FailWithError(const std::string& _error, T _result)
    {
        return Fail(_error, std::move(_result));
    }

    // On a pending result it fails it (the task first) and then throws `_exception` again; on a
    // completed one it returns the result.
    AsyncResult& FailWithException(std::exception_ptr _exception)
    {
        return FailBy(std::move(_exception), std::nullopt);
    }
    AsyncResult& FailWithException(std::exception_ptr _exception, T _result)
    {
        return FailBy(std::move(_exception), std::move(_result));
    }

    void Cancel() override
    {
        if (this->completed_) return;
        if (taskCompletionSource) taskCompletionSource->TrySetCanceled();
        this->canceled_ = true;
    }

    Engine::Task<T> Task() override
    {
        if (!taskCompletionSource)
        {
            taskCompletionSource.emplace();
            if (this->completed_)
            {
                if (this->exception_)
                    taskCompletionSource->TrySetException(this->exception_);
                else if (this->hadError_)
                    taskCompletionSource->TrySetException(
                        std::make_exception_ptr(InvalidOperationError(this->error_)));
                else
                    taskCompletionSource->TrySetResult(result_);
            }
        }
        return taskCompletionSource->Task();
    }
    operator Engine::Task<T>() { return Task(); }

    CallbackToken AddOnSuccessResult(ResultHandler handler) override
    {
        if (!this->completed_) return onSuccessResult.Add(std::move(handler));
        if (handler && !this->hadError_) handler(result_);
        return 0;
    }
    void RemoveOnSuccessResult(CallbackToken token) override { onSuccessResult.Remove(token); }

private:
    AsyncResult& Fail(const std::string& text, std::optional<T> value)
    {
        if (!this->CanSettle()) return *this;
        this->Settle(
            [&]
            {
                if (value) result_ = std::move(*value);
                this->RunFailure(text);
                if (!this->exception_ && taskCompletionSource)
                    taskCompletionSource->TrySetException(
                        std::make_exception_ptr(InvalidOperationError(text)));
            });
        return *this;
    }

    AsyncResult& FailBy(std::exception_ptr error, std::optional<T> value)
    {
        if (!this->CanSettle()) return *this;
        error = OrMissingError(std::move(error));
        this->Settle(
            [&]
            {
                this->exception_ = error;
                if (taskCompletionSource) taskCompletionSource->TrySetException(error);
                if (value) result_ = std::move(*value);
                this->RunFailure(DescribeError(error));
            });
        std::rethrow_exception(error);
    }

    // Detached: a fault raised again by FailWithException ends here and is logged by the facility.
    static Engine::Task<void> AwaitTask(std::shared_ptr<AsyncResult> result,
                                        std::function<Engine::Task<T>()> factory)
    {
        std::exception_ptr error;
        std::optional<T> value;
        try
        {
            if (!factory) throw std::invalid_argument("FromTask was given no task factory");
            Engine::Task<T> task = factory();
            if (!task.Valid()) throw std::invalid_argument("The task factory of FromTask answered no task");
            value.emplace(co_await task);
        }
        catch (...)
        {
            error = std::current_exception();
        }
        if (error)
            result->FailWithException(error);
        else
            result->Complete(std::move(*value));
    }

    CallbackList<const T&> onSuccessResult;
    std::optional<Engine::TaskCompletionSource<T>> taskCompletionSource;
    T result_{};
};

} // namespace Norvale::Utility
