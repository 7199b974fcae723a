/*
 * Builds web requests, starts them on the current World's Http service and follows the redirects
 * of those that carry the upload token. CreateSendRequest fills in a request and refuses other
 * schemes; Start sends a plain request directly but hands a token request to SendHop. SendHop
 * sends one hop, and its completion callback either sends the next or completes the RedirectChain.
 * Final then finds the HttpOperation with the answer behind whichever operation Start returned.
 * The JSON processor is one object shared by the whole process.
 */
#include "utility/web/AsyncWebRequest.h"

#include "utility/management/EnvironmentSettings.h"

#include <algorithm>
#include <cctype>

namespace Norvale::Utility
{
namespace
{

std::shared_ptr<IJSONProcessor>& Processor()
{
    // Built on first use, and handed out by reference to the pointer so that SetJsonProcessor can
    // replace it.
    static std::shared_ptr<IJSONProcessor> processor = std::make_shared<EngineJsonProcessor>();
    return processor;
}

std::string Lower(std::string text)
{
    // The unsigned char matters: std::tolower is undefined for negative values, which a plain char
    // above 127 may have.
    std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return std::tolower(c); });
    return text;
}

std::string Scheme(const std::string& url)
{
    // Without "://" the scheme is empty, which RequireWebScheme refuses like any other unknown
    // scheme.
    auto colon = url.find("://");
    return colon == std::string::npos ? std::string() : Lower(url.substr(0, colon));
}

// "host[:port]" of an absolute address, in lower case.
std::string Authority(const std::string& url)
{
    auto start = url.find("://");
    if (start == std::string::npos) return {};
    start += 3;
    auto end = url.find_first_of("/?#", start);
    std::string authority = url.substr(start, end == std::string::npos ? std::string::npos : end - start);
    // Drops user information, so "user@Host:8080" compares as "host:8080".
    if (auto at = authority.rfind('@'); at != std::string::npos) authority.erase(0, at + 1);
    return Lower(authority);
}

void RequireWebScheme(const std::string& url)
{
    const std::string scheme = Scheme(url);
    if (scheme != "http" && scheme != "https")
        throw std::invalid_argument("Only http and https addresses are accepted for web requests");
}

// The Location of a redirect, made absolute against the address it answered.
std::string Resolve(const std::string& location, const std::string& base)
{
    if (location.find("://") != std::string::npos) return location;
    const std::string origin =
        Scheme(base) + "://" + base.substr(base.find("://") + 3, Authority(base).size());
    // Must come before the test for a single "/", which "//host/x" would also pass.
    if (location.starts_with("//")) return Scheme(base) + ":" + location;
    if (location.starts_with("/")) return origin + location;
    auto query = base.find_first_of("?#", origin.size());
    std::string path = base.substr(0, query);
    auto slash = path.rfind('/');
    return (slash == std::string::npos || slash < origin.size() ? origin + "/" : path.substr(0, slash + 1)) +
           location;
}

// The name must be given in lower case, since only the keys are lowered here. The first match
// wins, and the pointer refers into the given headers.
const std::string* Header(const Engine::HttpHeaders& headers, const std::string& name)
{
    for (const auto& [key, value] : headers)
        if (Lower(key) == name) return &value;
    return nullptr;
}

// The operation a token-carrying request completes through: it ends with the last hop's answer.
class RedirectChain final : public Engine::AsyncOperation
{
public:
    // The latest hop's operation, set before the chain completes because Final reads it from then
    // on.
    std::shared_ptr<Engine::HttpOperation> last;
};

// Sends one hop and calls itself from the completion callback for the next; hops counts the
// redirects already followed.
void SendHop(Engine::Http& http, Engine::HttpRequest request, bool withToken, int hops,
             std::shared_ptr<RedirectChain> chain)
{
    if (withToken)
        request.SetHeader("api",
                          Management::EnvironmentSettings::GetVariable<std::string>("uploadAccessToken"));
    auto operation = http.Send(request);
    chain->last = operation;
    // The callback owns a copy of the request, which it reshapes for the next hop, but holds http
    // by reference, so the service must outlive the chain.
    operation->OnCompleted(
        [&http, request, withToken, hops, chain](Engine::AsyncOperation& op) mutable
        {
            auto& answer = static_cast<Engine::HttpOperation&>(op);
            const long code = answer.responseCode();
            const std::string* location = Header(answer.responseHeaders(), "location");
            const bool redirect = code == 301 || code == 302 || code == 303 || code == 307 || code == 308;
            // A redirect without a Location, or one met after five have been followed, is itself
            // the final answer; a chain thus sends at most six requests.
            if (!redirect || !location || hops >= AsyncWebRequest::MAXIMUM_REDIRECTS)
            {
                chain->Complete(answer.result() == Engine::HttpResult::Success, answer.Error());
                return;
            }
            const std::string next = Resolve(*location, request.url);
            // Checked again here because a redirect's address does not pass through
            // CreateSendRequest.
            const std::string scheme = Scheme(next);
            if (scheme != "http" && scheme != "https")
            {
                // An answer of its own, so the caller reads the refusal as a failed request.
                auto refused = std::make_shared<Engine::HttpOperation>(next, request.method);
                refused->Finish(Engine::HttpResult::ConnectionError, 0, {}, {},
                                "a redirect to '" + next + "' was refused: only http and https are followed");
                chain->last = refused;
                chain->Complete(false, refused->Error());
                return;
            }
            // The token stays with its host, and only over https.
            const bool keepToken =
                withToken && scheme == "https" && Authority(next) == Authority(request.url);
            // Removed in either case; SendHop sets it again when the token is kept.
            std::erase_if(request.headers, [](const auto& h) { return Lower(h.first) == "api"; });
            // These codes go on as a GET without a body, so the headers describing the body go
            // too; 307 and 308 repeat the method and body.
            if (code == 301 || code == 302 || code == 303)
            {
                request.method = Engine::HttpMethod::Get;
                request.body.clear();
                std::erase_if(
                    request.headers, [](const auto& h)
                    { return Lower(h.first) == "content-length" || Lower(h.first) == "content-type"; });
            }
            // Changed only now, as the token decision above compares the old address with the new
            // one.
            request.url = next;
            SendHop(http, std::move(request), keepToken, hops + 1, chain);
        });
}

} // namespace

IJSONProcessor& AsyncWebRequest::JsonProcessor()
{
    // Use the reference at once: a later SetJsonProcessor may free the object behind it.
    return *Processor();
}

void AsyncWebRequest::SetJsonProcessor(std::shared_ptr<IJSONProcessor> processor)
{
    Processor() = processor ? std::move(processor) : std::make_shared<EngineJsonProcessor>();
}

Engine::HttpRequest AsyncWebRequest::CreateSendRequest(ServerRequestType type, const std::string& url,
                                                       const std::string& body)
{
    Engine::HttpRequest request;
    request.url = url;
    request.timeoutSeconds = REQUEST_TIMEOUT_LIMIT;
    switch (type)
    {
    case ServerRequestType::GET:
        request.method = Engine::HttpMethod::Get;
        break;
    case ServerRequestType::POST:
        request.method = Engine::HttpMethod::Post;
        request.SetBody(body);
        request.SetHeader("Content-Type", "application/json");
        request.SetHeader("content-length", std::to_string(request.body.size()));
        break;
    case ServerRequestType::PUT:
        request.method = Engine::HttpMethod::Put;
        request.SetBody(body);
        break;
    default:
        throw std::invalid_argument("Invalid Server Request Type (Parameter 'type')");
    }
    // Comes after the switch, so a call with both a bad type and a bad address reports the type.
    RequireWebScheme(url);
    return request;
}

Engine::HttpRequest AsyncWebRequest::CreateSendRequest(const std::string& url, const Engine::HttpForm& form)
{
    RequireWebScheme(url);
    Engine::HttpRequest request;
    request.method = Engine::HttpMethod::Post;
    request.url = url;
    request.timeoutSeconds = REQUEST_TIMEOUT_LIMIT;
    request.body = form.Data();
    for (auto& [name, value] : form.Headers())
        request.SetHeader(name, value);
    request.SetHeader("content-length", std::to_string(request.body.size()));
    return request;
}

std::shared_ptr<Engine::AsyncOperation> AsyncWebRequest::Start(Engine::HttpRequest request, bool withToken)
{
    Engine::World* world = Engine::World::Current();
    // AsResult turns this null into an already failed result, and AsTask into an exception.
    if (!world) return nullptr;
    Engine::Http& http = world->Service<Engine::Http>();
    if (!withToken) return http.Send(std::move(request));
    if (Scheme(request.url) != "https")
        throw std::invalid_argument("The upload access token is sent only over https");
    // Otherwise the client could follow a redirect itself and carry the "api" header to another
    // host.
    request.followRedirects = false;
    auto chain = std::make_shared<RedirectChain>();
    SendHop(http, std::move(request), true, 0, chain);
    return chain;
}

std::shared_ptr<Engine::HttpOperation>
AsyncWebRequest::Final(const std::shared_ptr<Engine::AsyncOperation>& done)
{
    // Plain requests end here. Anything else must be the RedirectChain made by Start, as the cast
    // below is unchecked.
    if (auto http = std::dynamic_pointer_cast<Engine::HttpOperation>(done)) return http;
    return static_cast<RedirectChain&>(*done).last;
}

} // namespace Norvale::Utility
