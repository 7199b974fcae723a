/*
 * Runs HTTP transfers side by side on one libcurl multi handle, without a thread of its own. Start
 * sets up an easy handle and registers it; the data moves only while Pump is called, and curl's
 * callbacks then gather headers and body in the Transfer. When curl reports a transfer done,
 * Finish turns the outcome into an HttpResult and hands it to the operation. A failed Start and
 * AbortAll also finish their operations, so a caller is not left waiting.
 */
#include "engine/platform/CurlHttpClient.h"

#include "engine/core/Log.h"

#include <algorithm>
#include <curl/curl.h>
#include <fmt/format.h>
#include <mutex>

namespace Engine
{

namespace
{

// curl's global setup has to come before its other calls and must not run twice at once, so
// clients created on different threads share this flag.
void GlobalInit()
{
    static std::once_flag once;
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

bool HasHeader(const HttpHeaders& headers, std::string_view name)
{
    for (const auto& [n, v] : headers)
        if (n.size() == name.size() &&
            std::equal(n.begin(), n.end(), name.begin(),
                       [](char a, char b) { return std::tolower(a) == std::tolower(b); }))
            return true;
    return false;
}

} // namespace

// Holds all that curl points into during one transfer. curl keeps raw pointers to the object, its
// buffers and its header list, so it must neither move nor go away while the handle is in use.
struct CurlHttpClient::Transfer
{
    std::shared_ptr<HttpOperation> operation;
    CURL* easy = nullptr;
    curl_slist* headerList = nullptr;
    Bytes requestBody;
    Bytes body;
    HttpHeaders responseHeaders;
    std::string statusLine;
    char errorText[CURL_ERROR_SIZE] = {};

    // The handle goes first because it still refers to the header list and the buffers; the
    // members are destroyed after this body.
    ~Transfer()
    {
        if (easy) curl_easy_cleanup(easy);
        curl_slist_free_all(headerList);
    }

    // Returning anything other than the size offered makes curl stop. An exception must not cross
    // curl's C code, so running out of memory is turned into such a return.
    static std::size_t OnBody(char* data, std::size_t size, std::size_t count, void* self)
    {
        auto* t = static_cast<Transfer*>(self);
        std::size_t n = size * count;
        try
        {
            t->body.insert(t->body.end(), data, data + n);
        }
        catch (const std::bad_alloc&)
        {
            return 0; // curl ends the transfer with a write error
        }
        return n;
    }

    static std::size_t OnHeader(char* data, std::size_t size, std::size_t count, void* self)
    {
        auto* t = static_cast<Transfer*>(self);
        std::string_view line(data, size * count);
        while (!line.empty() && (line.back() == '\n' || line.back() == '\r'))
            line.remove_suffix(1);
        if (line.starts_with("HTTP/"))
        {
            // A new answer (after a redirect or a 100): forget the earlier one's headers.
            t->statusLine = line;
            t->responseHeaders.clear();
        }
        else if (auto colon = line.find(':'); colon != std::string_view::npos)
        {
            std::string_view value = line.substr(colon + 1);
            while (!value.empty() && value.front() == ' ')
                value.remove_prefix(1);
            t->responseHeaders.emplace_back(std::string(line.substr(0, colon)), std::string(value));
        }
        return size * count;
    }

    // Only the download counts are passed on; the upload ones are ignored. total is 0 while the
    // length is unknown, and returning 0 lets the transfer continue.
    static int OnProgress(void* self, curl_off_t total, curl_off_t now, curl_off_t, curl_off_t)
    {
        auto* t = static_cast<Transfer*>(self);
        t->operation->SetTransferred(static_cast<std::uint64_t>(now), static_cast<std::uint64_t>(total));
        return 0;
    }
};

CurlHttpClient::CurlHttpClient()
{
    GlobalInit();
    multi_ = curl_multi_init();
    if (!multi_) throw std::runtime_error("libcurl: cannot create a multi handle");
}

CurlHttpClient::~CurlHttpClient()
{
    // The easy handles have to leave the multi handle before it is cleaned up.
    AbortAll("the HTTP client was shut down");
    curl_multi_cleanup(static_cast<CURLM*>(multi_));
}

void CurlHttpClient::Start(const HttpRequest& request, std::shared_ptr<HttpOperation> operation)
{
    auto t = std::make_unique<Transfer>();
    t->operation = operation;
    t->easy = curl_easy_init();
    if (!t->easy)
    {
        // The operation can already be finished when Start returns, here and when the handle
        // cannot be added below.
        operation->Finish(HttpResult::ConnectionError, 0, {}, {}, "libcurl: cannot create a transfer");
        return;
    }
    CURL* e = t->easy;
    curl_easy_setopt(e, CURLOPT_URL, request.url.c_str());
    curl_easy_setopt(e, CURLOPT_PROTOCOLS_STR, request.allowFile ? "http,https,file" : "http,https");
    // Kept apart from the line above so that a web answer cannot redirect to a local file, even
    // when allowFile is set.
    curl_easy_setopt(e, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(e, CURLOPT_FOLLOWLOCATION, request.followRedirects ? 1L : 0L);
    // A sixth redirect ends the transfer with a curl error, which Finish reports as
    // ConnectionError.
    curl_easy_setopt(e, CURLOPT_MAXREDIRS, 5L);
    // Keeps curl from using signals for timeouts, which is needed in a program with several
    // threads.
    curl_easy_setopt(e, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(e, CURLOPT_ERRORBUFFER, t->errorText);
    curl_easy_setopt(e, CURLOPT_WRITEFUNCTION, &Transfer::OnBody);
    curl_easy_setopt(e, CURLOPT_WRITEDATA, t.get());
    curl_easy_setopt(e, CURLOPT_HEADERFUNCTION, &Transfer::OnHeader);
    curl_easy_setopt(e, CURLOPT_HEADERDATA, t.get());
    curl_easy_setopt(e, CURLOPT_XFERINFOFUNCTION, &Transfer::OnProgress);
    curl_easy_setopt(e, CURLOPT_XFERINFODATA, t.get());
    curl_easy_setopt(e, CURLOPT_NOPROGRESS, 0L);
    // Limits the whole transfer, so 2.5 seconds would become 2500 ms. Zero or less leaves curl's
    // default of no limit.
    if (request.timeoutSeconds > 0)
        curl_easy_setopt(e, CURLOPT_TIMEOUT_MS, static_cast<long>(request.timeoutSeconds * 1000));
    // Ends a transfer that stays below one byte per second for this long, so a slow but moving
    // download goes on.
    if (request.stallSeconds > 0)
    {
        curl_easy_setopt(e, CURLOPT_LOW_SPEED_LIMIT, 1L);
        curl_easy_setopt(e, CURLOPT_LOW_SPEED_TIME, request.stallSeconds);
    }

    for (const auto& [name, value] : request.headers)
        t->headerList = curl_slist_append(t->headerList, (name + ": " + value).c_str());
    // curl would add a form content type to any body, and an Expect that stalls large ones.
    if (!HasHeader(request.headers, "Content-Type"))
        t->headerList = curl_slist_append(t->headerList, "Content-Type:");
    // A name with nothing after its colon tells curl to leave that header out.
    t->headerList = curl_slist_append(t->headerList, "Expect:");
    curl_easy_setopt(e, CURLOPT_HTTPHEADER, t->headerList);

    // Any method but Get is set up as a POST with a body; for Put only the verb is changed.
    if (request.method != HttpMethod::Get)
    {
        // curl does not copy the body, so the Transfer keeps its own. The explicit size allows
        // zero bytes inside it.
        t->requestBody = request.body;
        curl_easy_setopt(e, CURLOPT_POST, 1L);
        curl_easy_setopt(e, CURLOPT_POSTFIELDS, t->requestBody.data());
        curl_easy_setopt(e, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(t->requestBody.size()));
        if (request.method == HttpMethod::Put) curl_easy_setopt(e, CURLOPT_CUSTOMREQUEST, "PUT");
    }
    // Lets Pump find the Transfer again from the bare handle in curl's message.
    curl_easy_setopt(e, CURLOPT_PRIVATE, t.get());

    if (CURLMcode rc = curl_multi_add_handle(static_cast<CURLM*>(multi_), e); rc != CURLM_OK)
    {
        operation->Finish(HttpResult::ConnectionError, 0, {}, {}, curl_multi_strerror(rc));
        return;
    }
    // Moving the pointer leaves the Transfer at its address, so what curl was given stays valid
    // even when the vector grows.
    transfers_.push_back(std::move(t));
}

// Does what can be done without waiting and returns, so it has to be called again and again until
// the transfers end. The callbacks run inside it, on the caller's thread.
void CurlHttpClient::Pump()
{
    if (transfers_.empty()) return;
    CURLM* multi = static_cast<CURLM*>(multi_);
    int running = 0;
    curl_multi_perform(multi, &running);
    int left = 0;
    while (CURLMsg* message = curl_multi_info_read(multi, &left))
    {
        if (message->msg != CURLMSG_DONE) continue;
        Transfer* t = nullptr;
        curl_easy_getinfo(message->easy_handle, CURLINFO_PRIVATE, reinterpret_cast<char**>(&t));
        // The result is passed by value because the message does not outlive the removal of its
        // handle.
        Finish(*t, message->data.result);
    }
}

// Tests curl's own code first and the HTTP status last, since a status counts only if the transfer
// went through. A 404 therefore gives ProtocolError with the status line as its text, and the body
// and headers are still delivered.
void CurlHttpClient::Finish(Transfer& t, int curlCode)
{
    long code = 0;
    curl_easy_getinfo(t.easy, CURLINFO_RESPONSE_CODE, &code);
    std::shared_ptr<HttpOperation> operation = t.operation;
    HttpResult result = HttpResult::Success;
    std::string error;
    auto rc = static_cast<CURLcode>(curlCode);
    if (rc == CURLE_WRITE_ERROR || rc == CURLE_OUT_OF_MEMORY || rc == CURLE_BAD_CONTENT_ENCODING)
    {
        result = HttpResult::DataProcessingError;
        error = fmt::format("the response could not be taken in: {0}",
                            t.errorText[0] ? t.errorText : curl_easy_strerror(rc));
    }
    else if (rc == CURLE_FILE_COULDNT_READ_FILE)
    {
        result = HttpResult::ProtocolError;
        error = fmt::format("file not found: {0}", t.errorText[0] ? t.errorText : curl_easy_strerror(rc));
    }
    else if (rc != CURLE_OK)
    {
        result = HttpResult::ConnectionError;
        error = t.errorText[0] ? fmt::format("{0}: {1}", curl_easy_strerror(rc), t.errorText)
                               : curl_easy_strerror(rc);
    }
    else if (code >= 400)
    {
        result = HttpResult::ProtocolError;
        error = t.statusLine.empty() ? fmt::format("HTTP error {0}", code) : t.statusLine;
    }
    // Everything needed is taken out before Remove destroys the Transfer; t must not be touched
    // after that call.
    Bytes body = std::move(t.body);
    HttpHeaders headers = std::move(t.responseHeaders);
    Remove(&t);
    operation->Finish(result, code, std::move(body), std::move(headers), std::move(error));
}

void CurlHttpClient::Remove(Transfer* transfer)
{
    // Must come before the erase, which destroys the Transfer and with it the easy handle.
    curl_multi_remove_handle(static_cast<CURLM*>(multi_), transfer->easy);
    auto it = std::find_if(transfers_.begin(), transfers_.end(),
                           [transfer](auto& t) { return t.get() == transfer; });
    if (it != transfers_.end()) transfers_.erase(it);
}

void CurlHttpClient::AbortAll(const std::string& error)
{
    // The list is emptied before the first operation hears of the abort. The transfers stay alive
    // in the local vector until each has left the multi handle.
    std::vector<std::unique_ptr<Transfer>> all = std::move(transfers_);
    transfers_.clear();
    for (auto& t : all)
    {
        curl_multi_remove_handle(static_cast<CURLM*>(multi_), t->easy);
        t->operation->Finish(HttpResult::ConnectionError, 0, {}, {}, error);
    }
}

} // namespace Engine
