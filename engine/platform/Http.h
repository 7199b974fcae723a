#pragma once
// The platform's HTTP client for one world: world.Service<Http>(). Requests go to an IHttpClient
// (CurlHttpClient unless a test sets another) that is pumped once per frame in the main-thread work
// step while anything is in flight, so operations complete there, on the main thread.
//
// Refused requests fail as ConnectionError in the next main-thread work step, never inside Send:
// a scheme other than http or https (file only where the request allows it), and any request while
// the application reports no reachability. A reachability drop fails every transfer in flight the
// same way, as a dropped network would.

#include "engine/platform/HttpOperation.h"
#include "engine/platform/IHttpClient.h"

#include <memory>

namespace Engine
{

class World;

class Http
{
public:
    static constexpr const char* kOfflineError =
        "Cannot connect to destination host: the network is not reachable";

    explicit Http(World& world);
    ~Http();

    std::shared_ptr<HttpOperation> Send(HttpRequest request);
    std::shared_ptr<HttpOperation> Get(std::string url);
    // A POST of the form's bytes with its content type and "content-length".
    std::shared_ptr<HttpOperation> PostForm(std::string url, const HttpForm& form,
                                            HttpHeaders extraHeaders = {});

    // Null is refused with an error; transfers of the old client are failed first.
    void SetClient(std::unique_ptr<IHttpClient> client);
    IHttpClient& client() const { return *client_; }

private:
    void SchedulePump();
    void FailLater(const std::shared_ptr<HttpOperation>& operation, std::string error);

    World& world_;
    std::unique_ptr<IHttpClient> client_;
    bool pumpScheduled_ = false;
};

} // namespace Engine
