/*
 * Settles an operation that has no value. Each completing call returns early unless the operation
 * can settle, then hands its handler runs to Settle. Success runs onComplete before onSuccess,
 * failure stores the error text before onComplete and onError, and cancelling bypasses this path.
 */
#include "utility/async/AsyncOperation.h"

#include "utility/async/InvalidOperationError.h"

namespace Norvale::Utility
{

AsyncOperation::AsyncOperation(std::function<void()> onSuccessHandler,
                               std::function<void(const std::string&)> onErrorHandler)
    : AsyncCore({}, std::move(onSuccessHandler), std::move(onErrorHandler))
{
}

AsyncOperation::AsyncOperation(std::function<void()> onCompleteHandler,
                               std::function<void()> onSuccessHandler,
                               std::function<void(const std::string&)> onErrorHandler)
    : AsyncCore(std::move(onCompleteHandler), std::move(onSuccessHandler), std::move(onErrorHandler))
{
}

std::shared_ptr<AsyncOperation> AsyncOperation::CreateAlreadyCompleted()
{
    auto operation = Create();
    operation->Complete();
    return operation;
}

std::shared_ptr<AsyncOperation> AsyncOperation::CreateAlreadyFailed(const std::string& _error)
{
    auto operation = Create();
    operation->FailWithError(_error);
    return operation;
}

AsyncOperation& AsyncOperation::Complete()
{
    if (!CanSettle()) return *this;
    Settle(
        [&]
        {
            onComplete.Run();
            onSuccess.Run();
        });
    return *this;
}

// Leaves `exception_` null, so consumers see only the text.
AsyncOperation& AsyncOperation::FailWithError(const std::string& _error)
{
    if (!CanSettle()) return *this;
    Settle([&] { RunFailure(_error); });
    return *this;
}

// Called from one of the operation's own handlers, it returns without throwing. If a handler
// throws, that exception reaches the caller instead of `_exception`.
AsyncOperation& AsyncOperation::FailWithException(std::exception_ptr _exception)
{
    if (!CanSettle()) return *this;
    _exception = OrMissingError(std::move(_exception));
    Settle(
        [&]
        {
            exception_ = _exception;
            RunFailure(DescribeError(_exception));
        });
    std::rethrow_exception(_exception);
}

// Only sets the flag: no handler runs, waiting routines keep waiting, and a later Complete or
// failure still settles the operation.
void AsyncOperation::Cancel()
{
    if (completed_) return;
    canceled_ = true;
}

} // namespace Norvale::Utility
