/*
 * Holds the state of one web request while a client reports on it. A client calls SetTransferred
 * as bytes arrive and Finish once at the end; the first outcome is stored under the mutex and then
 * passed on to the base class as success or failure.
 */
#include "engine/platform/HttpOperation.h"

#include "engine/core/Log.h"

namespace Engine
{

const char* ToString(HttpResult result)
{
    switch (result)
    {
    case HttpResult::InProgress:
        return "InProgress";
    case HttpResult::Success:
        return "Success";
    case HttpResult::ConnectionError:
        return "ConnectionError";
    case HttpResult::ProtocolError:
        return "ProtocolError";
    case HttpResult::DataProcessingError:
        return "DataProcessingError";
    }
    return "?";
}

HttpResult HttpOperation::result() const
{
    std::lock_guard lock(mutex_);
    return result_;
}

long HttpOperation::responseCode() const
{
    std::lock_guard lock(mutex_);
    return code_;
}

// With a total of 0 the size is unknown and the progress stays as it was; 500 of 1000 bytes gives
// 0.5.
void HttpOperation::SetTransferred(std::uint64_t downloaded, std::uint64_t total)
{
    downloaded_ = downloaded;
    total_ = total;
    if (total > 0)
        SetProgress(static_cast<float>(static_cast<double>(downloaded) / static_cast<double>(total)));
}

void HttpOperation::Finish(HttpResult result, long code, Bytes body, HttpHeaders headers, std::string error)
{
    {
        std::lock_guard lock(mutex_);
        // The first outcome stands. A later one changes nothing, neither the body nor the code,
        // and leaves only a warning.
        if (result_ != HttpResult::InProgress)
        {
            Log::Warning("HTTP: a second outcome for {0} was ignored", url_);
            return;
        }
        result_ = result;
        code_ = code;
        downloaded_ = body.size();
        // When no size was announced, a successful body supplies the total, so both byte counts
        // agree at the end.
        if (total_ == 0 && result == HttpResult::Success) total_ = body.size();
        body_ = std::move(body);
        responseHeaders_ = std::move(headers);
    }
    // Called after the block above has released the mutex, which result() and responseCode() also
    // take.
    Complete(result == HttpResult::Success, std::move(error));
}

} // namespace Engine
