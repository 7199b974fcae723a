#pragma once
// A one-shot operation without a value: the producer creates it pending, hands it out at once and
// later completes or fails it exactly once. Consumers subscribe (late subscribers are called at
// once) or wait for it in a routine (`co_await *operation`). Main thread only. Shared by
// std::shared_ptr between the producer and its consumers.

#include "utility/async/AsyncCore.h"

#include <memory>

namespace Norvale::Utility
{

class AsyncOperation final : public Detail::AsyncCore<IAsyncOperation>
{
public:
    AsyncOperation() = default;
    AsyncOperation(std::function<void()> onSuccessHandler,
                   std::function<void(const std::string&)> onErrorHandler);
    AsyncOperation(std::function<void()> onCompleteHandler, std::function<void()> onSuccessHandler,
                   std::function<void(const std::string&)> onErrorHandler);

    static std::shared_ptr<AsyncOperation> Create() { return std::make_shared<AsyncOperation>(); }
    static std::shared_ptr<AsyncOperation> CreateAlreadyCompleted();
    static std::shared_ptr<AsyncOperation> CreateAlreadyFailed(const std::string& _error);

    AsyncOperation& Complete();
    AsyncOperation& FailWithError(const std::string& _error);
    // On a pending operation it fails it and then throws `_exception` again; on a completed one it
    // returns the operation.
    AsyncOperation& FailWithException(std::exception_ptr _exception);
    void Cancel() override;
};

} // namespace Norvale::Utility
