#pragma once
// A one-shot completion object with a value of type T, as its consumers see it.

#include "engine/core/Task.h"
#include "utility/async/IAsyncOperation.h"

namespace Norvale::Utility
{

template <class T> class IAsyncResult : public IAsyncOperation
{
public:
    virtual const T& Result() const = 0;
    // The same task on every read, made on the first.
    virtual Engine::Task<T> Task() = 0;
    virtual CallbackToken AddOnSuccessResult(std::function<void(const T&)> handler) = 0;
    virtual void RemoveOnSuccessResult(CallbackToken token) = 0;
};

} // namespace Norvale::Utility
