#include "engine/data/JsonTextWriter.h"

#include "engine/data/JsonPlainText.h"

#include <charconv>
#include <fmt/format.h>

namespace Engine::Json::Detail
{

namespace
{

void Refused(std::optional<std::string>& error, const nlohmann::ordered_json::type_error& e)
{
    // The same text Dump gives for the whole document, which stops at the first refused string.
    if (!error) error = fmt::format("cannot write JSON text: {}", e.what());
}

} // namespace

void AppendDouble(std::string& out, double value)
{
    // The document printer's own routine, so the digits and the exponent form are its own.
    char buffer[64];
    char* end = nlohmann::detail::to_chars(buffer, buffer + sizeof buffer, value);
    out.append(buffer, end);
}

void AppendString(std::string& out, std::string_view text, std::optional<std::string>& error)
{
    // Most texts (every member name) need no escape at all: one look at them, then one copy.
    const std::size_t plain = PlainPrefix(text, true);
    if (plain == text.size())
    {
        out += '"';
        out += text;
        out += '"';
        return;
    }
    for (std::size_t i = plain; i < text.size(); ++i)
        if (static_cast<unsigned char>(text[i]) >= 0x80)
        {
            // Outside ASCII: the printer checks the UTF-8 and writes it as it is.
            try
            {
                out += nlohmann::ordered_json(std::string(text)).dump();
            }
            catch (const nlohmann::ordered_json::type_error& e)
            {
                Refused(error, e);
                out += "\"\"";
            }
            return;
        }
    out += '"';
    std::size_t run =
        0; // start of the run of characters that go out as they are; none before `plain` needs a look
    for (std::size_t i = plain; i < text.size(); ++i)
    {
        const unsigned char c = static_cast<unsigned char>(text[i]);
        if (c >= 0x20 && c != '"' && c != '\\') continue;
        out.append(text.data() + run, i - run);
        run = i + 1;
        switch (c)
        {
        case '"':
            out += "\\\"";
            break;
        case '\\':
            out += "\\\\";
            break;
        case '\b':
            out += "\\b";
            break;
        case '\t':
            out += "\\t";
            break;
        case '\n':
            out += "\\n";
            break;
        case '\f':
            out += "\\f";
            break;
        case '\r':
            out += "\\r";
            break;
        default:
        {
            static constexpr char hex[] = "0123456789abcdef";
            const char escaped[] = {'\\', 'u', '0', '0', hex[c >> 4], hex[c & 15]};
            out.append(escaped, sizeof escaped);
        }
        }
    }
    out.append(text.data() + run, text.size() - run);
    out += '"';
}

void AppendDocument(std::string& out, const nlohmann::ordered_json& value, std::optional<std::string>& error)
{
    try
    {
        out += value.dump();
    }
    catch (const nlohmann::ordered_json::type_error& e)
    {
        Refused(error, e);
        out += "null";
    }
}

void TextWriter::AppendSigned(std::int64_t value)
{
    char buffer[24];
    auto written = std::to_chars(buffer, buffer + sizeof buffer, value);
    out_.append(buffer, written.ptr);
}

void TextWriter::AppendUnsigned(std::uint64_t value)
{
    char buffer[24];
    auto written = std::to_chars(buffer, buffer + sizeof buffer, value);
    out_.append(buffer, written.ptr);
}

} // namespace Engine::Json::Detail
