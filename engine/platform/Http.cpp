/*
 * Checks each request and hands it to a replaceable client, or fails it through a job posted to
 * the main thread. Get and PostForm only build a request and go through Send, so the same checks
 * apply to them. While the client is busy, a job on the world's main-thread queue pumps it and
 * posts itself again; it ends once nothing is in flight, and the next Send starts it anew.
 */
#include "engine/platform/Http.h"

#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/platform/Application.h"
#include "engine/platform/CurlHttpClient.h"

#include <algorithm>
#include <cctype>

namespace Engine
{

namespace
{
std::string SchemeOf(std::string_view url)
{
    auto colon = url.find("://");
    if (colon == std::string_view::npos) return {};
    std::string scheme(url.substr(0, colon));
    std::transform(scheme.begin(), scheme.end(), scheme.begin(),
                   [](unsigned char c) { return std::tolower(c); });
    return scheme;
}
} // namespace

Http::Http(World& world) : world_(world), client_(std::make_unique<CurlHttpClient>()) {}

Http::~Http() = default;

// The posted job holds its own reference to the operation, so it can still finish if the caller
// drops the handle.
void Http::FailLater(const std::shared_ptr<HttpOperation>& operation, std::string error)
{
    world_.mainThread().Post([operation, error = std::move(error)]
                             { operation->Finish(HttpResult::ConnectionError, 0, {}, {}, error); });
}

std::shared_ptr<HttpOperation> Http::Send(HttpRequest request)
{
    auto operation = std::make_shared<HttpOperation>(request.url, request.method);
    std::string scheme = SchemeOf(request.url);
    if (scheme != "http" && scheme != "https" && !(scheme == "file" && request.allowFile))
    {
        std::string error = "unsupported URL scheme in '" + request.url + "'";
        Log::Error("HTTP: {0}", error);
        FailLater(operation, std::move(error));
        return operation;
    }
    // Comes after the scheme check, so a bad scheme is reported as such even when offline. It
    // covers permitted file requests too.
    if (world_.Service<Application>().InternetReachability() == NetworkReachability::NotReachable)
    {
        FailLater(operation, kOfflineError);
        return operation;
    }
    client_->Start(request, operation);
    SchedulePump();
    return operation;
}

std::shared_ptr<HttpOperation> Http::Get(std::string url)
{
    HttpRequest request;
    request.url = std::move(url);
    return Send(std::move(request));
}

std::shared_ptr<HttpOperation> Http::PostForm(std::string url, const HttpForm& form, HttpHeaders extraHeaders)
{
    HttpRequest request;
    request.method = HttpMethod::Post;
    request.url = std::move(url);
    request.body = form.Data();
    request.headers = form.Headers();
    // Set before the extra headers, because SetHeader replaces a header of the same name: a
    // caller's own value wins.
    request.SetHeader("content-length", std::to_string(request.body.size()));
    for (auto& [name, value] : extraHeaders)
        request.SetHeader(std::move(name), std::move(value));
    return Send(std::move(request));
}

void Http::SetClient(std::unique_ptr<IHttpClient> client)
{
    if (!client)
    {
        Log::Error("HTTP: a null client was refused; the old one is kept");
        return;
    }
    // Must run while the old client still exists, since the assignment below destroys it. A pump
    // already posted reads client_ when it runs and so reaches the new client.
    client_->AbortAll("the HTTP client was replaced");
    client_ = std::move(client);
}

void Http::SchedulePump()
{
    // At most one pump job is waiting, however many requests are sent in a frame.
    if (pumpScheduled_) return;
    pumpScheduled_ = true;
    world_.mainThread().Post(
        [this]
        {
            // Cleared first, as otherwise the SchedulePump call below would return at once and
            // pumping would end with transfers still in flight.
            pumpScheduled_ = false;
            if (world_.Service<Application>().InternetReachability() == NetworkReachability::NotReachable)
                client_->AbortAll(kOfflineError);
            else
                client_->Pump();
            if (client_->Busy()) SchedulePump();
        });
}

} // namespace Engine
