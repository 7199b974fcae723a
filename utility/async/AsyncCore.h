#pragma once
// What AsyncOperation and AsyncResult<T> share: the outcome flags, the handler lists, late
// subscribers and the completion sequence. Not for use on its own.
//
// A completion runs its handlers inside the completing call; `Completed` turns true only after the
// last of them. Completing the object again from inside one of its own handlers does nothing, so a
// handler that answers its own object cannot recurse. A handler that throws stops the completion:
// the object stays pending as it was and a later completing call runs the sequence again.

#include "engine/core/Routine.h"
#include "utility/async/IAsyncOperation.h"

#include <exception>
#include <string>
#include <utility>

namespace Norvale::Utility::Detail
{

template <class Interface> class AsyncCore : public Engine::CustomWait, public Interface
{
public:
    AsyncCore(const AsyncCore&) = delete;
    AsyncCore& operator=(const AsyncCore&) = delete;

    // Routines wait on the object while it is not completed (`co_await *result`).
    bool KeepWaiting() override { return !completed_; }

    bool Completed() const override { return completed_; }
    bool HadError() const override { return hadError_; }
    const std::string& Error() const override { return error_; }
    std::exception_ptr Exception() const override { return exception_; }
    bool Canceled() const override { return canceled_; }

    CallbackToken AddOnComplete(std::function<void()> handler) override
    {
        if (!completed_) return onComplete.Add(std::move(handler));
        if (handler) handler();
        return 0;
    }
    void RemoveOnComplete(CallbackToken token) override { onComplete.Remove(token); }
    CallbackToken AddOnSuccess(std::function<void()> handler) override
    {
        if (!completed_) return onSuccess.Add(std::move(handler));
        if (handler && !hadError_) handler();
        return 0;
    }
    void RemoveOnSuccess(CallbackToken token) override { onSuccess.Remove(token); }
    CallbackToken AddOnError(std::function<void(const std::string&)> handler) override
    {
        if (!completed_) return onError.Add(std::move(handler));
        if (handler && hadError_) handler(error_);
        return 0;
    }
    void RemoveOnError(CallbackToken token) override { onError.Remove(token); }

protected:
    AsyncCore() = default;
    AsyncCore(std::function<void()> complete, std::function<void()> success,
              std::function<void(const std::string&)> error)
    {
        onComplete.Add(std::move(complete));
        onSuccess.Add(std::move(success));
        onError.Add(std::move(error));
    }

    // Pending and not inside its own completion.
    bool CanSettle() const { return !completed_ && !settling_; }

    // Runs `body` (the handlers and the task) as one completion; `Completed` is set after it.
    template <class Body> void Settle(Body&& body)
    {
        settling_ = true;
        const bool hadError = hadError_;
        std::string error = error_;
        std::exception_ptr exception = exception_;
        try
        {
            body();
        }
        catch (...)
        {
            // Back to the pending state it was in, so a later completion starts clean.
            settling_ = false;
            hadError_ = hadError;
            error_ = std::move(error);
            exception_ = std::move(exception);
            throw;
        }
        settling_ = false;
        completed_ = true;
    }

    // The failure steps shared by both kinds: flags, then onComplete and onError.
    void RunFailure(std::string text)
    {
        hadError_ = true;
        error_ = std::move(text);
        onComplete.Run();
        onError.Run(error_);
    }

    CallbackList<> onComplete;
    CallbackList<> onSuccess;
    CallbackList<const std::string&> onError;
    bool completed_ = false;
    bool hadError_ = false;
    std::string error_;
    std::exception_ptr exception_;
    bool canceled_ = false;

private:
    bool settling_ = false;
};

} // namespace Norvale::Utility::Detail
