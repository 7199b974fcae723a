#pragma once
// Bridges between the engine's asynchronous operations, tasks and AsyncResult<T>:
//
//     co_await ExtensionMethods::GetAwaiter(operation);   // inside a Task, resumes after completion
//     ExtensionMethods::FireAndForget(SaveAsync());       // nobody awaits; a fault is still reported
//     auto result = ExtensionMethods::AsAsyncResult(LoadAsync());
//
// A fault of a fire-and-forget task is reported once, as an unhandled exception, in the main-thread
// work step after it happened (never inside the call); nothing reaches the caller.

#include "engine/core/AsyncOperation.h"
#include "engine/core/Log.h"
#include "engine/core/MainThreadQueue.h"
#include "engine/core/Task.h"
#include "engine/core/TaskCompletionSource.h"
#include "utility/async/AsyncResult.h"

#include <memory>

namespace Norvale::Utility
{

class ExtensionMethods final
{
public:
    // A task that settles when the operation's completion event is raised (at once when it already was).
    static Engine::Task<void> GetAwaiter(const std::shared_ptr<Engine::AsyncOperation>& operation)
    {
        Engine::TaskCompletionSource<void> source;
        operation->OnCompleted([source](Engine::AsyncOperation&) mutable { source.SetResult(); });
        return source.Task();
    }

    template <class T> static void FireAndForget(Engine::Task<T> task) { Forget(std::move(task)); }

    template <class T> static std::shared_ptr<AsyncResult<T>> AsAsyncResult(Engine::Task<T> task)
    {
        return AsyncResult<T>::FromTask(std::move(task));
    }

private:
    template <class T> static Engine::Task<void> Forget(Engine::Task<T> task)
    {
        Engine::MainThreadQueue* context = Engine::MainThreadQueue::Current();
        try
        {
            co_await task;
        }
        catch (...)
        {
            std::exception_ptr error = std::current_exception();
            auto report = [error]
            { Engine::Log::Exception(error, "Unhandled exception of a fire-and-forget task"); };
            if (context)
                context->Post(report);
            else
                report();
        }
    }
};

} // namespace Norvale::Utility
