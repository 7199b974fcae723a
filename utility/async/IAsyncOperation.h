#pragma once
// A one-shot completion object without a value, as its consumers see it.

#include "utility/async/CallbackList.h"

#include <exception>
#include <functional>
#include <string>

namespace Norvale::Utility
{

class IAsyncOperation
{
public:
    virtual ~IAsyncOperation() = default;

    virtual bool Completed() const = 0;
    virtual bool HadError() const = 0;
    virtual const std::string& Error() const = 0;
    virtual std::exception_ptr Exception() const = 0;
    virtual bool Canceled() const = 0;

    // A subscriber added after completion is called at once when the outcome matches its kind and
    // then not stored (the token is 0).
    virtual CallbackToken AddOnComplete(std::function<void()> handler) = 0;
    virtual void RemoveOnComplete(CallbackToken token) = 0;
    virtual CallbackToken AddOnSuccess(std::function<void()> handler) = 0;
    virtual void RemoveOnSuccess(CallbackToken token) = 0;
    virtual CallbackToken AddOnError(std::function<void(const std::string&)> handler) = 0;
    virtual void RemoveOnError(CallbackToken token) = 0;

    virtual void Cancel() = 0;
};

} // namespace Norvale::Utility
