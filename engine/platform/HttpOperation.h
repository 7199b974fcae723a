#pragma once
// A web request in flight and then its outcome. Completes once, in the main-thread work step, as
// succeeded (a 1xx-3xx answer, or a file read) or failed with one of three kinds and a text:
// ConnectionError (no connection, a dropped one, a time-out, the network not reachable),
// ProtocolError (an HTTP error status; the body is kept), DataProcessingError (the response could
// not be taken in).

#include "engine/core/AsyncOperation.h"
#include "engine/platform/HttpRequest.h"

#include <atomic>
#include <cstdint>
#include <string>

namespace Engine
{

enum class HttpResult
{
    InProgress,
    Success,
    ConnectionError,
    ProtocolError,
    DataProcessingError
};
const char* ToString(HttpResult result);

class HttpOperation : public AsyncOperation
{
public:
    HttpOperation(std::string url, HttpMethod method) : url_(std::move(url)), method_(method) {}

    const std::string& url() const { return url_; }
    HttpMethod method() const { return method_; }
    HttpResult result() const;
    // 0 for a file, or when no answer came.
    long responseCode() const;
    // The body as received (also for an error status); main thread, once done.
    const Bytes& body() const { return body_; }
    std::string text() const { return std::string(body_.begin(), body_.end()); }
    const HttpHeaders& responseHeaders() const { return responseHeaders_; }
    // Bytes of the body received so far, and the size announced (0 until known).
    std::uint64_t downloadedBytes() const { return downloaded_.load(); }
    std::uint64_t totalBytes() const { return total_.load(); }

    // For clients: progress while running, then the outcome once.
    void SetTransferred(std::uint64_t downloaded, std::uint64_t total);
    void Finish(HttpResult result, long code, Bytes body, HttpHeaders headers, std::string error);

private:
    std::string url_;
    HttpMethod method_;
    HttpResult result_ = HttpResult::InProgress;
    long code_ = 0;
    Bytes body_;
    HttpHeaders responseHeaders_;
    std::atomic<std::uint64_t> downloaded_{0};
    std::atomic<std::uint64_t> total_{0};
};

} // namespace Engine
