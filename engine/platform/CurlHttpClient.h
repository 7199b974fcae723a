#pragma once
// The HTTP client over libcurl's multi interface: every transfer is one easy handle on one multi
// handle, moved on by Pump (curl_multi_perform, which does not wait), so no thread per request and
// no blocking of the frame. Redirects are followed to http and https only.

#include "engine/platform/IHttpClient.h"

#include <memory>
#include <vector>

namespace Engine
{

class CurlHttpClient : public IHttpClient
{
public:
    CurlHttpClient();
    ~CurlHttpClient() override;
    CurlHttpClient(const CurlHttpClient&) = delete;
    CurlHttpClient& operator=(const CurlHttpClient&) = delete;

    void Start(const HttpRequest& request, std::shared_ptr<HttpOperation> operation) override;
    void Pump() override;
    void AbortAll(const std::string& error) override;
    bool Busy() const override { return !transfers_.empty(); }

private:
    struct Transfer;
    void Finish(Transfer& transfer, int curlCode);
    void Remove(Transfer* transfer);

    void* multi_;
    std::vector<std::unique_ptr<Transfer>> transfers_;
};

} // namespace Engine
