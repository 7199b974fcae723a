#pragma once
// The HTTP client under the Http service: starts transfers and moves them on when pumped. Pump runs
// on the main thread (the frame's main-thread work step) and never blocks; operations complete
// inside it.

#include "engine/platform/HttpOperation.h"

#include <memory>

namespace Engine
{

class IHttpClient
{
public:
    virtual ~IHttpClient() = default;
    // The request has been checked (scheme, reachability) by the caller.
    virtual void Start(const HttpRequest& request, std::shared_ptr<HttpOperation> operation) = 0;
    virtual void Pump() = 0;
    // Fails every transfer in flight as ConnectionError with `error`.
    virtual void AbortAll(const std::string& error) = 0;
    virtual bool Busy() const = 0;
};

} // namespace Engine
