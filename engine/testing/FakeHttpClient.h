#pragma once
// For tests: an HTTP client that answers from a table of URLs, in the pump after the request
// (the next frame's main-thread work step), and keeps every request it was given.

#include "engine/platform/IHttpClient.h"

#include <map>
#include <string>
#include <vector>

namespace Engine
{

class FakeHttpClient : public IHttpClient
{
public:
    struct Answer
    {
        HttpResult result = HttpResult::Success;
        long code = 200;
        std::string body;
        std::string error;
    };

    // Unknown URLs answer 404.
    void Route(std::string url, Answer answer) { routes_[std::move(url)] = std::move(answer); }
    // Response headers of a route (a redirect's Location).
    void RouteHeaders(std::string url, HttpHeaders headers) { headers_[std::move(url)] = std::move(headers); }
    const std::vector<HttpRequest>& requests() const { return requests_; }

    void Start(const HttpRequest& request, std::shared_ptr<HttpOperation> operation) override
    {
        requests_.push_back(request);
        pending_.push_back(std::move(operation));
    }
    void Pump() override
    {
        auto pending = std::move(pending_);
        pending_.clear();
        for (auto& op : pending)
        {
            auto it = routes_.find(op->url());
            Answer a = it != routes_.end()
                           ? it->second
                           : Answer{HttpResult::ProtocolError, 404, "", "HTTP/1.1 404 Not Found"};
            auto h = headers_.find(op->url());
            op->Finish(a.result, a.code, Bytes(a.body.begin(), a.body.end()),
                       h != headers_.end() ? h->second : HttpHeaders{}, a.error);
        }
    }
    void AbortAll(const std::string& error) override
    {
        auto pending = std::move(pending_);
        pending_.clear();
        for (auto& op : pending)
            op->Finish(HttpResult::ConnectionError, 0, {}, {}, error);
    }
    bool Busy() const override { return !pending_.empty(); }

private:
    std::map<std::string, Answer> routes_;
    std::map<std::string, HttpHeaders> headers_;
    std::vector<HttpRequest> requests_;
    std::vector<std::shared_ptr<HttpOperation>> pending_;
};

} // namespace Engine
