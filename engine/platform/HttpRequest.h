#pragma once
// One HTTP request as the platform's HTTP client takes it, and the form builder for form posts.

#include "engine/platform/Stream.h"

#include <string>
#include <utility>
#include <vector>

namespace Engine
{

enum class HttpMethod
{
    Get,
    Post,
    Put
};
const char* ToString(HttpMethod method);

using HttpHeaders = std::vector<std::pair<std::string, std::string>>;

struct HttpRequest
{
    HttpMethod method = HttpMethod::Get;
    std::string url;
    // Sent as given. No content type is added for a body that names none.
    HttpHeaders headers;
    Bytes body;
    // Whole-request limit in seconds; 0: none.
    double timeoutSeconds = 15;
    // Fails a transfer that receives nothing for this long (seconds, whole); 0: no such limit.
    long stallSeconds = 0;
    // file:// is allowed only where asked for (the content service's local origin).
    bool allowFile = false;
    // Off: a 3xx answer completes the operation, for callers that check each hop themselves (a
    // request carrying a secret that must not follow to another host).
    bool followRedirects = true;

    void SetBody(std::string_view text) { body.assign(text.begin(), text.end()); }
    void SetHeader(std::string name, std::string value);
};

// Named text and binary fields. With no binary field the form is URL-encoded
// ("application/x-www-form-urlencoded"), otherwise multipart ("multipart/form-data" with a random
// boundary); Headers() holds the matching content type.
class HttpForm
{
public:
    HttpForm();
    void AddField(std::string name, std::string value);
    void AddBinaryData(std::string name, Bytes data, std::string fileName = "file.dat",
                       std::string mimeType = "application/octet-stream");

    bool multipart() const { return multipart_; }
    const std::string& boundary() const { return boundary_; }
    HttpHeaders Headers() const;
    Bytes Data() const;

    static std::string UrlEncode(std::string_view text);

private:
    struct Field
    {
        std::string name;
        Bytes data;
        std::string fileName; // empty: a text field
        std::string mimeType;
    };
    std::vector<Field> fields_;
    std::string boundary_;
    bool multipart_ = false;
};

} // namespace Engine
