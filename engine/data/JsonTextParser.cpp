#include "engine/data/JsonTextParser.h"

#include <bit>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <string>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace Engine::Json::Detail
{
namespace
{

using nlohmann::ordered_json;

// Deeper text goes to the general parser, which keeps its own stack rather than recursing.
constexpr int kMaxDepth = 256;

int Hex(char c)
{
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

void AppendUtf8(std::string& s, unsigned cp)
{
    if (cp < 0x80)
        s += static_cast<char>(cp);
    else if (cp < 0x800)
    {
        s += static_cast<char>(0xC0 | (cp >> 6));
        s += static_cast<char>(0x80 | (cp & 0x3F));
    }
    else if (cp < 0x10000)
    {
        s += static_cast<char>(0xE0 | (cp >> 12));
        s += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        s += static_cast<char>(0x80 | (cp & 0x3F));
    }
    else
    {
        s += static_cast<char>(0xF0 | (cp >> 18));
        s += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
        s += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        s += static_cast<char>(0x80 | (cp & 0x3F));
    }
}

// The first byte that is not a space. Indented text is mostly runs of spaces: sixteen at a time
// where the processor compares vectors, else eight.
const char* SkipSpaces(const char* p, const char* end)
{
#if defined(__SSE2__)
    const __m128i spaces = _mm_set1_epi8(' ');
    while (end - p >= 16)
    {
        const __m128i chunk = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
        const unsigned others =
            ~static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(chunk, spaces))) & 0xFFFFu;
        if (others != 0) return p + std::countr_zero(others);
        p += 16;
    }
#endif
    if constexpr (std::endian::native == std::endian::little)
        while (end - p >= 8)
        {
            std::uint64_t word;
            std::memcpy(&word, p, sizeof word);
            word ^= 0x2020202020202020ull; // zero bytes are spaces
            if (word != 0) return p + (std::countr_zero(word) >> 3);
            p += 8;
        }
    while (p != end && *p == ' ')
        ++p;
    return p;
}

} // namespace

void JsonTextParser::SkipSpaceRun()
{
    for (;;)
    {
        while (p_ != end_ && (*p_ == '\n' || *p_ == '\r' || *p_ == '\t'))
            ++p_;
        if (p_ == end_ || *p_ != ' ') return;
        if (++p_ != end_ && *p_ == ' ') p_ = SkipSpaces(p_, end_);
    }
}

bool JsonTextParser::Literal(std::string_view word)
{
    if (static_cast<std::size_t>(end_ - p_) < word.size() || std::string_view(p_, word.size()) != word)
        return false;
    p_ += word.size();
    return true;
}

bool JsonTextParser::Begin(char open, char close, bool& empty)
{
    SkipSpace();
    if (p_ == end_ || *p_ != open || ++depth_ > kMaxDepth) return false;
    ++p_;
    SkipSpace();
    empty = p_ != end_ && *p_ == close;
    if (empty)
    {
        ++p_;
        --depth_;
    }
    return true;
}

bool JsonTextParser::Next(char close, bool& more)
{
    SkipSpace();
    if (p_ == end_) return false;
    if (*p_ == ',')
    {
        ++p_;
        more = true;
        return true;
    }
    if (*p_ != close) return false;
    ++p_;
    --depth_;
    more = false;
    return true;
}

bool JsonTextParser::Key(std::string& key)
{
    SkipSpace();
    if (p_ == end_ || *p_ != '"') return false;
    key.clear();
    if (!StringAt<true>(key)) return false;
    SkipSpace();
    if (p_ == end_ || *p_ != ':') return false;
    ++p_;
    return true;
}

bool JsonTextParser::PlainKey(std::string_view& key)
{
    SkipSpace();
    if (p_ == end_ || *p_ != '"') return false;
    const char* start = ++p_;
    while (p_ != end_ && *p_ != '"' && *p_ != '\\' && static_cast<unsigned char>(*p_) >= 0x20 &&
           static_cast<unsigned char>(*p_) < 0x80)
        ++p_;
    if (p_ == end_ || *p_ != '"') return false;
    key = std::string_view(start, static_cast<std::size_t>(p_ - start));
    ++p_;
    SkipSpace();
    if (p_ == end_ || *p_ != ':') return false;
    ++p_;
    return true;
}

bool JsonTextParser::String(std::string& out)
{
    SkipSpace();
    return p_ != end_ && *p_ == '"' && StringAt<true>(out);
}

bool JsonTextParser::Value(ordered_json& out)
{
    SkipSpace();
    return ValueAt(out);
}

bool JsonTextParser::Skip(std::string_view& text)
{
    SkipSpace();
    const char* start = p_;
    if (!SkipAt()) return false;
    text = std::string_view(start, static_cast<std::size_t>(p_ - start));
    return true;
}

bool JsonTextParser::ValueAt(ordered_json& out)
{
    if (p_ == end_) return false;
    switch (*p_)
    {
    case '{':
        return Object(out);
    case '[':
        return Array(out);
    case '"':
    {
        std::string s;
        if (!StringAt<true>(s)) return false;
        out = std::move(s);
        return true;
    }
    case 't':
        out = true;
        return Literal("true");
    case 'f':
        out = false;
        return Literal("false");
    case 'n':
        out = nullptr;
        return Literal("null");
    default:
        return Number(out);
    }
}

bool JsonTextParser::SkipAt()
{
    if (p_ == end_) return false;
    bool empty = false;
    bool more = true;
    switch (*p_)
    {
    case '{':
    {
        if (!Begin('{', '}', empty)) return false;
        std::string key;
        for (more = !empty; more;)
        {
            SkipSpace();
            if (p_ == end_ || *p_ != '"' || !StringAt<false>(key)) return false;
            SkipSpace();
            if (p_ == end_ || *p_ != ':') return false;
            ++p_;
            SkipSpace();
            if (!SkipAt() || !Next('}', more)) return false;
        }
        return true;
    }
    case '[':
        if (!Begin('[', ']', empty)) return false;
        for (more = !empty; more;)
        {
            SkipSpace();
            if (!SkipAt() || !Next(']', more)) return false;
        }
        return true;
    case '"':
    {
        std::string unused;
        return StringAt<false>(unused);
    }
    case 't':
        return Literal("true");
    case 'f':
        return Literal("false");
    case 'n':
        return Literal("null");
    default:
    {
        TextNumber number;
        return NumberAt(number);
    }
    }
}

bool JsonTextParser::Object(ordered_json& out)
{
    out = ordered_json::object();
    auto& members = out.get_ref<ordered_json::object_t&>();
    bool empty = false;
    bool more = false;
    if (!Begin('{', '}', empty)) return false;
    std::string key;
    for (more = !empty; more;)
    {
        ordered_json value;
        if (!Key(key) || !Value(value)) return false;
        members[key] = std::move(value); // a repeated member keeps its first place, takes the last value
        if (!Next('}', more)) return false;
    }
    return true;
}

bool JsonTextParser::Array(ordered_json& out)
{
    out = ordered_json::array();
    auto& items = out.get_ref<ordered_json::array_t&>();
    bool empty = false;
    bool more = false;
    if (!Begin('[', ']', empty)) return false;
    for (more = !empty; more;)
    {
        items.emplace_back();
        if (!Value(items.back()) || !Next(']', more)) return false;
    }
    return true;
}

bool JsonTextParser::Hex4(unsigned& out)
{
    if (end_ - p_ < 4) return false;
    out = 0;
    for (int i = 0; i < 4; ++i)
    {
        int h = Hex(p_[i]);
        if (h < 0) return false;
        out = out * 16 + static_cast<unsigned>(h);
    }
    p_ += 4;
    return true;
}

// One well-formed UTF-8 sequence (no overlong forms, surrogates or code points past U+10FFFF).
bool JsonTextParser::Utf8()
{
    const auto byte = [this](std::ptrdiff_t i) { return static_cast<unsigned char>(p_[i]); };
    const auto in = [](unsigned b, unsigned lo, unsigned hi) { return b >= lo && b <= hi; };
    const unsigned b0 = byte(0);
    const std::ptrdiff_t left = end_ - p_;
    int length = 0;
    unsigned lo = 0x80;
    unsigned hi = 0xBF;
    if (in(b0, 0xC2, 0xDF))
        length = 2;
    else if (in(b0, 0xE0, 0xEF))
    {
        length = 3;
        if (b0 == 0xE0) lo = 0xA0;
        if (b0 == 0xED) hi = 0x9F;
    }
    else if (in(b0, 0xF0, 0xF4))
    {
        length = 4;
        if (b0 == 0xF0) lo = 0x90;
        if (b0 == 0xF4) hi = 0x8F;
    }
    else
        return false;
    if (left < length || !in(byte(1), lo, hi)) return false;
    for (int i = 2; i < length; ++i)
        if (!in(byte(i), 0x80, 0xBF)) return false;
    p_ += length;
    return true;
}

// At the opening quote. Build: the decoded text is appended to `out`; otherwise only checked.
template <bool Build> bool JsonTextParser::StringAt(std::string& out)
{
    ++p_; // opening quote
    for (;;)
    {
        const char* run = p_;
        while (p_ != end_ && *p_ != '"' && *p_ != '\\' && static_cast<unsigned char>(*p_) >= 0x20 &&
               static_cast<unsigned char>(*p_) < 0x80)
            ++p_;
        if constexpr (Build) out.append(run, p_);
        if (p_ == end_) return false;
        const unsigned char c = static_cast<unsigned char>(*p_);
        if (c == '"')
        {
            ++p_;
            return true;
        }
        if (c < 0x20) return false;
        if (c >= 0x80)
        {
            const char* start = p_;
            if (!Utf8()) return false;
            if constexpr (Build) out.append(start, p_);
            continue;
        }
        // An escape.
        if (++p_ == end_) return false;
        const char e = *p_++;
        char plain = 0;
        switch (e)
        {
        case '"':
            plain = '"';
            break;
        case '\\':
            plain = '\\';
            break;
        case '/':
            plain = '/';
            break;
        case 'b':
            plain = '\b';
            break;
        case 'f':
            plain = '\f';
            break;
        case 'n':
            plain = '\n';
            break;
        case 'r':
            plain = '\r';
            break;
        case 't':
            plain = '\t';
            break;
        case 'u':
        {
            unsigned cp = 0;
            if (!Hex4(cp)) return false;
            if (cp >= 0xDC00 && cp <= 0xDFFF) return false;
            if (cp >= 0xD800 && cp <= 0xDBFF)
            {
                unsigned low = 0;
                if (end_ - p_ < 2 || p_[0] != '\\' || p_[1] != 'u') return false;
                p_ += 2;
                if (!Hex4(low) || low < 0xDC00 || low > 0xDFFF) return false;
                cp = 0x10000 + ((cp - 0xD800) << 10) + (low - 0xDC00);
            }
            if constexpr (Build) AppendUtf8(out, cp);
            continue;
        }
        default:
            return false;
        }
        if constexpr (Build) out += plain;
    }
}

bool JsonTextParser::Number(TextNumber& out)
{
    SkipSpace();
    return p_ != end_ && NumberAt(out);
}

bool JsonTextParser::Boolean(bool& out)
{
    SkipSpace();
    if (Literal("true"))
        out = true;
    else if (Literal("false"))
        out = false;
    else
        return false;
    return true;
}

// At the number's first character.
bool JsonTextParser::NumberAt(TextNumber& out)
{
    const char* start = p_;
    const bool negative = *p_ == '-';
    if (negative) ++p_;
    const auto digit = [this] { return p_ != end_ && *p_ >= '0' && *p_ <= '9'; };
    if (!digit()) return false;
    if (*p_ == '0')
        ++p_;
    else
        while (digit())
            ++p_;
    bool integer = true;
    if (p_ != end_ && *p_ == '.')
    {
        integer = false;
        ++p_;
        if (!digit()) return false;
        while (digit())
            ++p_;
    }
    if (p_ != end_ && (*p_ == 'e' || *p_ == 'E'))
    {
        integer = false;
        ++p_;
        if (p_ != end_ && (*p_ == '+' || *p_ == '-')) ++p_;
        if (!digit()) return false;
        while (digit())
            ++p_;
    }
    if (integer)
    {
        if (negative)
        {
            out.kind = TextNumber::Kind::Signed;
            if (std::from_chars(start, p_, out.signedValue).ec == std::errc()) return true;
        }
        else
        {
            out.kind = TextNumber::Kind::Unsigned;
            if (std::from_chars(start, p_, out.unsignedValue).ec == std::errc()) return true;
        }
        // Too large for an integer: read as a double, as the general parser does.
    }
    out.kind = TextNumber::Kind::Float;
    auto [end, ec] = std::from_chars(start, p_, out.floatValue);
    return ec == std::errc() && end == p_ && std::isfinite(out.floatValue);
}

bool JsonTextParser::Number(ordered_json& out)
{
    TextNumber number;
    if (!NumberAt(number)) return false;
    switch (number.kind)
    {
    case TextNumber::Kind::Unsigned:
        out = number.unsignedValue;
        break;
    case TextNumber::Kind::Signed:
        out = number.signedValue;
        break;
    case TextNumber::Kind::Float:
        out = number.floatValue;
        break;
    }
    return true;
}

std::optional<ordered_json> JsonTextParser::TryParse(std::string_view text)
{
    ordered_json document;
    JsonTextParser reader(text);
    if (!reader.Value(document) || !reader.AtEnd()) return std::nullopt;
    return document;
}

} // namespace Engine::Json::Detail
