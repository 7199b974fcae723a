/*
 * Builds the parts of a web request: method names, a header list without repeated names, and form
 * bodies. A form collects its fields in order, and Headers() and Data() then both choose
 * URL-encoded or multipart from the same flag, so the two must be taken from the form after its
 * last field is added.
 */
#include "engine/platform/HttpRequest.h"

#include "engine/platform/Digest.h"

#include <algorithm>
#include <cctype>
#include <fmt/format.h>

namespace Engine
{

const char* ToString(HttpMethod method)
{
    switch (method)
    {
    case HttpMethod::Get:
        return "GET";
    case HttpMethod::Post:
        return "POST";
    case HttpMethod::Put:
        return "PUT";
    }
    return "?";
}

namespace
{
// Header names match without regard to case. The sizes are compared first because std::equal reads
// as many characters of b as a has.
bool SameName(std::string_view a, std::string_view b)
{
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(),
                                              [](char x, char y) {
                                                  // tolower is undefined for negative values, which a
                                                  // plain char can hold, hence the casts.
                                                  return std::tolower(static_cast<unsigned char>(x)) ==
                                                         std::tolower(static_cast<unsigned char>(y));
                                              });
}

// A name inside a quoted header value: quotes and line breaks would end it early.
std::string Quoted(std::string_view text)
{
    // Each character is replaced on its own: a quote becomes %22, and a CR LF pair becomes two
    // spaces.
    std::string out;
    for (char c : text)
        out += c == '"' ? std::string("%22") : c == '\r' || c == '\n' ? std::string(" ") : std::string(1, c);
    return out;
}

void Append(Bytes& out, std::string_view text)
{
    out.insert(out.end(), text.begin(), text.end());
}
} // namespace

// Replaces the value in place and keeps the spelling already stored: setting "content-length"
// after "Content-Length" leaves one entry under the old name. A new name goes to the end.
void HttpRequest::SetHeader(std::string name, std::string value)
{
    for (auto& [n, v] : headers)
        if (SameName(n, name))
        {
            v = std::move(value);
            return;
        }
    headers.emplace_back(std::move(name), std::move(value));
}

// The boundary is drawn once per form, so Headers() and repeated calls of Data() agree on it.
HttpForm::HttpForm()
{
    std::uint8_t random[20];
    RandomBytes(random);
    boundary_ = ToHex(random);
}

void HttpForm::AddField(std::string name, std::string value)
{
    // The empty file name marks a text field; Data() tells the two kinds apart by it.
    fields_.push_back({std::move(name), Bytes(value.begin(), value.end()), {}, {}});
}

void HttpForm::AddBinaryData(std::string name, Bytes data, std::string fileName, std::string mimeType)
{
    // An empty name would make Data() write this field as text and lose its MIME type.
    if (fileName.empty()) fileName = "file.dat";
    fields_.push_back({std::move(name), std::move(data), std::move(fileName), std::move(mimeType)});
    // One binary field turns the whole form into multipart, text fields included, and nothing
    // turns it back.
    multipart_ = true;
}

// Works byte by byte, so each byte of a multi-byte character gets its own escape. "a b&c" becomes
// "a+b%26c".
std::string HttpForm::UrlEncode(std::string_view text)
{
    std::string out;
    for (unsigned char c : text)
    {
        if (std::isalnum(c) || c == '-' || c == '_' || c == '.' || c == '~')
            out.push_back(static_cast<char>(c));
        else if (c == ' ')
            out.push_back('+');
        else
            out += fmt::format("%{:02X}", c);
    }
    return out;
}

HttpHeaders HttpForm::Headers() const
{
    if (multipart_) return {{"Content-Type", "multipart/form-data; boundary=" + boundary_}};
    return {{"Content-Type", "application/x-www-form-urlencoded"}};
}

// Builds the body anew on each call. A form without fields gives an empty body.
Bytes HttpForm::Data() const
{
    Bytes out;
    if (!multipart_)
    {
        for (std::size_t i = 0; i < fields_.size(); ++i)
        {
            // The separator goes before each pair but the first, so there is none at the end.
            if (i) out.push_back('&');
            Append(out, UrlEncode(fields_[i].name));
            out.push_back('=');
            Append(out, UrlEncode(std::string_view(reinterpret_cast<const char*>(fields_[i].data.data()),
                                                   fields_[i].data.size())));
        }
        return out;
    }
    for (const Field& f : fields_)
    {
        Append(out, "--" + boundary_ + "\r\n");
        if (f.fileName.empty())
            Append(out, fmt::format("Content-Disposition: form-data; name=\"{0}\"\r\n"
                                    "Content-Type: text/plain; charset=utf-8\r\n\r\n",
                                    Quoted(f.name)));
        else
            Append(out, fmt::format("Content-Disposition: form-data; name=\"{0}\"; filename=\"{1}\"\r\n"
                                    "Content-Type: {2}\r\n\r\n",
                                    Quoted(f.name), Quoted(f.fileName), Quoted(f.mimeType)));
        // Field data goes in raw, without escaping or a length; the boundary alone marks where it
        // ends.
        out.insert(out.end(), f.data.begin(), f.data.end());
        // This line break belongs to the boundary that follows, not to the data.
        Append(out, "\r\n");
    }
    // The two dashes after the boundary mark the end of the whole body.
    Append(out, "--" + boundary_ + "--\r\n");
    return out;
}

} // namespace Engine
