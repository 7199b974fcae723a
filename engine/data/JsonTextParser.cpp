/*
 * Reads JSON text in one forward pass with a cursor, `p_`, that stops at `end_`. A value can be
 * built as a document, decoded into a plain type, viewed in place or stepped over, and the same
 * string and number rules serve both building and the checking skip. A false return gives no
 * reason or position and may leave the cursor part way through, so the read ends there unless a
 * method says that it can be retried. Nested objects and arrays gather their contents on
 * per-thread stacks and move them into the document when they close.
 */
#include "engine/data/JsonTextParser.h"

#include <algorithm>
#include <bit>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace Engine::Json::Detail
{
namespace
{

using nlohmann::ordered_json;

// Every entry is exact as a double. Dividing an integer that is exact too, as one of up to 15
// digits is, rounds only once, so the result is the double nearest to the decimal text.
constexpr double kDecimalPowers[] = {1e0, 1e1, 1e2,  1e3,  1e4,  1e5,  1e6,  1e7,
                                     1e8, 1e9, 1e10, 1e11, 1e12, 1e13, 1e14, 1e15};
// The same rule for float. It ends at 1e10 because 5 to the 10th, 9765625, still fits the 24 bits
// of a float's significand, and 5 to the 11th does not.
constexpr float kDecimalPowersFloat[] = {1e0f, 1e1f, 1e2f, 1e3f, 1e4f, 1e5f, 1e6f, 1e7f, 1e8f, 1e9f, 1e10f};

int Hex(char c)
{
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// Appends one code point as one to four bytes: the first byte tells the length and the others
// carry six bits each. U+20AC takes three: 0xE2, 0x82, 0xAC. The caller must pass no surrogate and
// nothing above U+10FFFF, as neither is tested here.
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

// The byte is made unsigned first, since a plain char may be negative past ASCII. This must agree
// with the vector test in PlainRun, or the result would depend on where in the text a byte lies.
bool IsPlain(char c)
{
    const auto b = static_cast<unsigned char>(c);
    return b != '"' && b != '\\' && b >= 0x20 && b < 0x80;
}

// Characters of true, false, null and numbers: a scalar's text ends at the first other one.
bool IsScalarChar(char c)
{
    return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '-' ||
           c == '+' || c == '.';
}

// The scans below look at sixteen bytes at a time where the processor compares vectors; the tail
// (and other processors) go byte by byte.

bool IsWhite(char c)
{
    return c == ' ' || c == '\n' || c == '\r' || c == '\t';
}

// The first byte from `p` that is not a space.
inline const char* SpaceRun(const char* p, const char* end)
{
#if defined(__SSE2__)
    const __m128i space = _mm_set1_epi8(' ');
    while (end - p >= 16)
    {
        const unsigned spaces = static_cast<unsigned>(
            _mm_movemask_epi8(_mm_cmpeq_epi8(_mm_loadu_si128(reinterpret_cast<const __m128i*>(p)), space)));
        // One bit per byte, set for a space. The lowest clear bit is the first other byte, so the
        // count of trailing ones is its distance from `p`.
        if (spaces != 0xFFFF) return p + std::countr_one(spaces);
        p += 16;
    }
#endif
    while (p != end && *p == ' ')
        ++p;
    return p;
}

// The first byte that is not white space. Indented text is a line end and a run of spaces: the
// line end is stepped over alone and the run compared sixteen bytes at a time with one compare.
const char* SkipWhite(const char* p, const char* end)
{
    while (p != end)
    {
        const char c = *p;
        if (c == ' ')
            p = SpaceRun(p, end);
        else if (c == '\n' || c == '\r' || c == '\t')
            ++p;
        else
            break;
    }
    return p;
}

// The first byte that is not plain string text: a quote, a backslash, a control character or a
// byte past ASCII.
const char* PlainRun(const char* p, const char* end)
{
#if defined(__SSE2__)
    const __m128i quote = _mm_set1_epi8('"');
    const __m128i backslash = _mm_set1_epi8('\\');
    const __m128i space = _mm_set1_epi8(' ');
    while (end - p >= 16)
    {
        const __m128i chunk = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
        // Signed: bytes past ASCII are negative, so one compare finds them and the control characters.
        const __m128i stop =
            _mm_or_si128(_mm_or_si128(_mm_cmpeq_epi8(chunk, quote), _mm_cmpeq_epi8(chunk, backslash)),
                         _mm_cmplt_epi8(chunk, space));
        const unsigned stops = static_cast<unsigned>(_mm_movemask_epi8(stop));
        // The lowest set bit belongs to the earliest stopping byte, so its index is the distance
        // from `p`.
        if (stops != 0) return p + std::countr_zero(stops);
        p += 16;
    }
#endif
    while (p != end && IsPlain(*p))
        ++p;
    return p;
}

// The first quote or backslash.
const char* QuoteOrEscape(const char* p, const char* end)
{
#if defined(__SSE2__)
    const __m128i quote = _mm_set1_epi8('"');
    const __m128i backslash = _mm_set1_epi8('\\');
    while (end - p >= 16)
    {
        const __m128i chunk = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
        const unsigned stops = static_cast<unsigned>(
            _mm_movemask_epi8(_mm_or_si128(_mm_cmpeq_epi8(chunk, quote), _mm_cmpeq_epi8(chunk, backslash))));
        if (stops != 0) return p + std::countr_zero(stops);
        p += 16;
    }
#endif
    while (p != end && *p != '"' && *p != '\\')
        ++p;
    return p;
}

} // namespace

const char* JsonTextParser::SkipWhiteSpace(const char* p, const char* end)
{
    return SkipWhite(p, end);
}

// Finds the end of a string from `p`, a place inside it past the opening quote, and returns the
// place after the closing quote. Where the text ends first, `end` is returned. The contents are
// not checked.
const char* JsonTextParser::StringEnd(const char* p, const char* end)
{
    for (;;)
    {
        p = QuoteOrEscape(p, end);
        if (p == end) return end;
        if (*p++ == '"') return p;
        if (p == end) return end;
        ++p;
    }
}

// Prepares the fixed text around the values of an object of numbers as words with masks. For the
// names x and y the pieces are {"x": then ,"y": and }. The names are put in as they are, without
// escaping.
JsonTextParser::CompactFloatText JsonTextParser::CompactFloatText::Of(const char* const* names,
                                                                      std::size_t count)
{
    CompactFloatText text;
    // The pieces are laid out for a word loaded from text whose first byte is the lowest, which
    // holds only on little-endian processors. Elsewhere the result stays as default-constructed.
    if constexpr (std::endian::native != std::endian::little) return text;
    if (count == 0 || count > kMaxValues) return text;
    const auto set = [](Piece& piece, std::string_view bytes)
    {
        // A piece must fit one 64-bit word. The braces or comma, quotes and colon take four bytes,
        // which leaves four for the name; one longer name gives up the whole layout.
        if (bytes.size() > 8) return false;
        for (std::size_t b = 0; b < bytes.size(); ++b)
        {
            // Byte b goes to bits 8b and up, and the mask covers just the bytes in use: the five
            // bytes of {"x": give the mask 0xFFFFFFFFFF.
            piece.bytes |= std::uint64_t{static_cast<unsigned char>(bytes[b])} << (8 * b);
            piece.mask |= std::uint64_t{0xFF} << (8 * b);
        }
        piece.size = bytes.size();
        return true;
    };
    for (std::size_t i = 0; i < count; ++i)
        if (!set(text.between[i], std::string(i == 0 ? "{\"" : ",\"") + names[i] + "\":")) return {};
    set(text.between[count], "}");
    // Set last, once every piece has fitted, so a half-built layout is never returned with its
    // count.
    text.count = count;
    return text;
}

void JsonTextParser::SkipSpaceRun()
{
    // Called at a byte up to a space. The commonest runs: one space after a colon, and a line end
    // with the next line's indent.
    const char c = *p_;
    if (c == '\n')
    {
        // The line end is passed even when the text stops there, so the end is tested before the
        // next byte is read.
        if (++p_ != end_ && *p_ == ' ') p_ = SpaceRun(p_, end_);
    }
    else if (c == ' ')
        ++p_;
    else if (IsWhite(c))
        p_ = SkipWhite(p_, end_);
    else
        return;
    // Picks up what the short cuts left, such as the line feed after a carriage return, a second
    // space or a blank line. A control character that is not white space stays under the cursor
    // for the next reader to refuse.
    if (p_ != end_ && static_cast<unsigned char>(*p_) <= ' ') p_ = SkipWhite(p_, end_);
}

// Moves the cursor only on a match, so another word can be tried at the same place. What follows
// the word is not looked at: in "truex" the x is left for the next reader.
bool JsonTextParser::Literal(std::string_view word)
{
    if (static_cast<std::size_t>(end_ - p_) < word.size() || std::string_view(p_, word.size()) != word)
        return false;
    p_ += word.size();
    return true;
}

// Reads a member's name and its colon, leaving the cursor after the colon. The clear is needed
// because StringAt appends, and it also makes a key usable again after its text was moved away.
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

// Gives the name as a view into the text, without a copy. That works only for plain ASCII names
// without escapes; others fail, and the cursor has then already moved past the opening quote, so
// it must be put back before trying another reader.
bool JsonTextParser::PlainKey(std::string_view& key)
{
    SkipSpace();
    if (p_ == end_ || *p_ != '"') return false;
    const char* start = ++p_;
    p_ = PlainRun(p_, end_);
    if (p_ == end_ || *p_ != '"') return false;
    key = std::string_view(start, static_cast<std::size_t>(p_ - start));
    ++p_;
    SkipSpace();
    if (p_ == end_ || *p_ != ':') return false;
    ++p_;
    return true;
}

// Takes every valid name, unlike PlainKey. The view points into the text or into `scratch`, so it
// must be used before `scratch` is changed or reused for the next string.
bool JsonTextParser::KeyView(std::string_view& key, std::string& scratch)
{
    SkipSpace();
    if (p_ == end_ || *p_ != '"' || !StringViewAt(key, scratch)) return false;
    SkipSpace();
    if (p_ == end_ || *p_ != ':') return false;
    ++p_;
    return true;
}

// The decoded text is added to what `out` already holds, so a caller who wants it alone passes an
// empty string. A failure can leave the part decoded so far.
bool JsonTextParser::String(std::string& out)
{
    SkipSpace();
    return p_ != end_ && *p_ == '"' && StringAt<true>(out);
}

bool JsonTextParser::StringView(std::string_view& out, std::string& scratch)
{
    SkipSpace();
    return p_ != end_ && *p_ == '"' && StringViewAt(out, scratch);
}

// At the opening quote.
bool JsonTextParser::StringViewAt(std::string_view& out, std::string& scratch)
{
    const char* start = p_ + 1;
    // Kept in a local until the closing quote is seen: if an escape or a byte past ASCII turns up,
    // the cursor is still at the opening quote, where StringAt must begin again.
    const char* stop = PlainRun(start, end_);
    if (stop != end_ && *stop == '"')
    {
        out = std::string_view(start, static_cast<std::size_t>(stop - start));
        p_ = stop + 1;
        return true;
    }
    scratch.clear();
    if (!StringAt<true>(scratch)) return false;
    out = scratch;
    return true;
}

bool JsonTextParser::Value(ordered_json& out)
{
    SkipSpace();
    return ValueAt(out);
}

// Steps over one value with full checking of strings, numbers and punctuation, and gives its text
// without the white space in front. SkipSpan does the same job with far fewer checks.
bool JsonTextParser::Skip(std::string_view& text)
{
    SkipSpace();
    const char* start = p_;
    if (!SkipAt()) return false;
    text = std::string_view(start, static_cast<std::size_t>(p_ - start));
    return true;
}

// Finds where a value ends without checking that it is valid: [1,,2] is passed as readily as
// [1,2]. Only strings, escapes and the bracket depth are followed, and an opening bracket may be
// closed by either kind. On failure the value itself is not consumed, as the cursor moves only at
// the end.
bool JsonTextParser::SkipSpan(std::string_view& text)
{
    SkipSpace();
    if (p_ == end_) return false;
    const char* p = p_;
    if (*p == '"')
        for (++p;;) // to the closing quote, stepping over escapes
        {
            p = QuoteOrEscape(p, end_);
            if (p == end_) return false;
            if (*p++ == '"') break;
            if (p == end_) return false;
            ++p;
        }
    else if (*p == '{' || *p == '[')
    {
        int depth = 0;
        bool inString = false;
        // One byte of the value: kPassed once its closing bracket is passed, kBroken where the text
        // ends in an escape or nests too deep.
        enum Step
        {
            kInside,
            kPassed,
            kBroken
        };
        // The first byte handled is the opening bracket, so the depth is at least 1 until the
        // closing one brings it to 0. Brackets inside strings are not counted.
        const auto step = [&]
        {
            const char c = *p++;
            if (inString)
            {
                if (c == '\\')
                {
                    if (p == end_) return kBroken;
                    ++p;
                }
                else if (c == '"')
                    inString = false;
            }
            else if (c == '"')
                inString = true;
            else if (c == '{' || c == '[')
            {
                // Levels already open around this value count too, so the limit holds for the
                // whole text and not for each span.
                if (depth_ + ++depth > kMaxDepth) return kBroken;
            }
            else if ((c == '}' || c == ']') && --depth == 0)
                return kPassed;
            return kInside;
        };
#if defined(__SSE2__)
        // Sixteen bytes at a time: which bytes lie inside strings follows from the quotes alone (a
        // running count of them, taken with shifts), so only the brackets outside strings are gone
        // through one by one. A block with a backslash goes byte by byte.
        const __m128i quote = _mm_set1_epi8('"');
        const __m128i backslash = _mm_set1_epi8('\\');
        const __m128i lower = _mm_set1_epi8(0x20); // '[' and ']' become '{' and '}'
        const __m128i open = _mm_set1_epi8('{');
        const __m128i close = _mm_set1_epi8('}');
        while (end_ - p >= 16)
        {
            const __m128i chunk = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
            // Whether a quote ends a string depends on the backslashes before it, which the quote
            // count below cannot tell.
            if (_mm_movemask_epi8(_mm_cmpeq_epi8(chunk, backslash)) != 0)
            {
                // An escape takes two bytes in one step, so `p` may finish one past `stop`. No
                // half-read escape is therefore carried into the next block.
                for (const char* stop = p + 16; p < stop;)
                    if (const Step taken = step(); taken != kInside)
                    {
                        if (taken == kBroken) return false;
                        goto done;
                    }
                continue;
            }
            const __m128i folded = _mm_or_si128(chunk, lower);
            unsigned inside = static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(chunk, quote)));
            // The shifts turn each bit into the parity of the quotes up to and including it.
            // Quotes at bytes 2 and 5 give bits 2, 3 and 4: the opening quote counts as inside and
            // the closing one does not, which is harmless as neither is a bracket.
            inside ^= inside << 1;
            inside ^= inside << 2;
            inside ^= inside << 4;
            inside ^= inside << 8;
            // A string still open from the block before swaps inside and outside. The mask comes
            // after this, since both the shifts and the inversion set bits above the sixteen in
            // use.
            if (inString) inside = ~inside;
            inside &= 0xFFFF;
            // The state after the last byte carries over to the next block, or to the byte loop
            // for the tail.
            inString = (inside >> 15) != 0;
            const unsigned opens = static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(folded, open)));
            const unsigned closes = static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(folded, close)));
            for (unsigned marks = (opens | closes) & ~inside; marks != 0; marks &= marks - 1)
            {
                // Isolates the lowest mark, and the loop's marks - 1 step then clears it, so
                // brackets are handled in text order. Order matters: in "[]]" the value ends at
                // the first closing bracket.
                const unsigned bit = marks & -marks;
                if (opens & bit)
                {
                    if (depth_ + ++depth > kMaxDepth) return false;
                }
                else if (--depth == 0)
                {
                    p += std::countr_zero(bit) + 1;
                    goto done;
                }
            }
            p += 16;
        }
#endif
        while (p != end_)
            if (const Step taken = step(); taken != kInside)
            {
                if (taken == kBroken) return false;
                goto done;
            }
        // The text ran out with a bracket still open.
        return false;
    done:;
    }
    else
    {
        // A number or word is taken by its characters alone, so 1.5 before a comma gives "1.5",
        // and a misspelt word passes too. No such character at all is a failure.
        while (p != end_ && IsScalarChar(*p))
            ++p;
        if (p == p_) return false;
    }
    text = std::string_view(p_, static_cast<std::size_t>(p - p_));
    p_ = p;
    return true;
}

// Chooses the reader by the first byte, with white space already skipped. Anything unknown goes to
// Number, which refuses it for want of a digit. `out` may have been changed even when the result
// is false, as the words assign before they are checked.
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

// Follows the same grammar as ValueAt without building anything, calling itself for nested values.
// The key string is only there to satisfy StringAt's signature: the checking form never writes to
// it.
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
        return SkipNumber();
    }
}

namespace
{

// The members and elements of the objects and arrays being read, innermost last. An object's
// vector of members grows by copying them (its keys are const, so its pairs cannot move), nested
// values and all: they are gathered here and moved into one allocation of the right size once the
// object is closed. Kept from one read to the next, unless a large document made them large.
struct OpenValues
{
    std::vector<std::pair<std::string, ordered_json>> members;
    std::vector<ordered_json> elements;
};
thread_local OpenValues tOpen;
constexpr std::size_t kKeptOpenValues = 1024;

// Drops what was gathered from `from` on, leaving the entries of enclosing values below it. With
// nothing left the storage is kept for the next use, unless it has room for more than
// kKeptOpenValues entries; swapping with an empty vector then frees it, which clear() would not.
template <class T> void Truncate(std::vector<T>& list, std::size_t from)
{
    list.erase(list.begin() + static_cast<std::ptrdiff_t>(from), list.end());
    if (from == 0 && list.capacity() > kKeptOpenValues) std::vector<T>().swap(list);
}

} // namespace

bool JsonTextParser::Object(ordered_json& out)
{
    out = ordered_json::object();
    bool empty = false;
    bool more = false;
    if (!Begin('{', '}', empty)) return false;
    if (empty) return true;
    auto& open = tOpen.members;
    // An index and not an iterator, since nested objects push onto the same vector and may make it
    // reallocate. What lies below it belongs to the objects around this one.
    const std::size_t from = open.size();
    bool read = false;
    std::string key;
    for (more = true; more;)
    {
        ordered_json value;
        // The value is read into a local first: a nested object uses the same stack and must have
        // removed its own members before this one is added. Failures leave by break, not return,
        // so that Truncate still runs.
        if (!Key(key) || !Value(value)) break;
        // A repeated member keeps its first place and takes the last value.
        auto same = std::find_if(open.begin() + static_cast<std::ptrdiff_t>(from), open.end(),
                                 [&key](const auto& member) { return member.first == key; });
        // With {"a":1,"b":2,"a":3} the second a replaces the 1 in place, which gives a as 3, then
        // b as 2. The search starts at `from`, so equal names in enclosing objects do not count.
        if (same != open.end())
            same->second = std::move(value);
        else
            open.emplace_back(std::move(key), std::move(value));
        if (!Next('}', more)) break;
        // True only when the closing brace was reached; after any break it stays false and `out`
        // remains an empty object.
        read = !more;
    }
    if (read)
    {
        auto& members = out.get_ref<ordered_json::object_t&>();
        members.reserve(open.size() - from);
        for (auto it = open.begin() + static_cast<std::ptrdiff_t>(from); it != open.end(); ++it)
            members.emplace_back(std::move(it->first), std::move(it->second));
    }
    Truncate(open, from);
    return read;
}

bool JsonTextParser::Array(ordered_json& out)
{
    out = ordered_json::array();
    bool empty = false;
    bool more = false;
    if (!Begin('[', ']', empty)) return false;
    if (empty) return true;
    auto& open = tOpen.elements;
    // Works as in Object: nested arrays put their elements above this mark and take them away
    // before returning.
    const std::size_t from = open.size();
    bool read = false;
    for (more = true; more;)
    {
        ordered_json value;
        if (!Value(value)) break;
        open.push_back(std::move(value));
        if (!Next(']', more)) break;
        read = !more;
    }
    if (read)
    {
        auto& items = out.get_ref<ordered_json::array_t&>();
        items.reserve(open.size() - from);
        for (auto it = open.begin() + static_cast<std::ptrdiff_t>(from); it != open.end(); ++it)
            items.push_back(std::move(*it));
    }
    Truncate(open, from);
    return read;
}

// Reads four hex digits in either case, the first being the highest: 00e9 gives 0xE9. The cursor
// moves only when all four are good.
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
    // The usual range of a second byte. Four first bytes narrow it below: 0xE0 and 0xF0 raise the
    // lower bound to shut out overlong forms, 0xED lowers the upper one to shut out surrogates,
    // and 0xF4 does so to stop at U+10FFFF.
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
    // The length is tested first, so no byte past the end is read when a sequence is cut off. The
    // narrowed range applies to the second byte only.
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
        // Copies a whole run at once; the loop then has just one special byte to deal with: the
        // closing quote, a control character, a UTF-8 sequence or an escape.
        p_ = PlainRun(p_, end_);
        if constexpr (Build) out.append(run, static_cast<std::size_t>(p_ - run));
        if (p_ == end_) return false;
        const unsigned char c = static_cast<unsigned char>(*p_);
        if (c == '"')
        {
            ++p_;
            return true;
        }
        // A raw control character, including a line end, is not allowed inside a JSON string and
        // must be written as an escape.
        if (c < 0x20) return false;
        if (c >= 0x80)
        {
            const char* start = p_;
            if (!Utf8()) return false;
            if constexpr (Build) out.append(start, static_cast<std::size_t>(p_ - start));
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
            // A low surrogate may only follow a high one, so one standing first is refused.
            if (cp >= 0xDC00 && cp <= 0xDFFF) return false;
            if (cp >= 0xD800 && cp <= 0xDBFF)
            {
                unsigned low = 0;
                if (end_ - p_ < 2 || p_[0] != '\\' || p_[1] != 'u') return false;
                p_ += 2;
                if (!Hex4(low) || low < 0xDC00 || low > 0xDFFF) return false;
                // Each half gives ten bits: D83D and DE00 become 0x10000 + 0xF400 + 0x200, which
                // is U+1F600.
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

// Reads the short decimals that fit a float exactly before the division, going straight to float
// so that the value is not rounded twice by way of a double. False may just mean too many digits
// or an exponent. The cursor then still stands at the number, so the caller can read it with
// Number.
bool JsonTextParser::ShortFloat(float& out)
{
    SkipSpace();
    const char* p = p_;
    if (p == end_) return false;
    const bool negative = *p == '-';
    if (negative) ++p;
    const char* digits = p;
    constexpr std::uint32_t kExact = 1u << 24; // integers below it are exact floats
    std::uint32_t value = 0;
    // A leading zero stands alone, as JSON allows no further digits after it; in "05" the 5 is
    // left for the next reader to refuse.
    if (p != end_ && *p == '0')
        ++p;
    else
        for (; p != end_ && static_cast<unsigned char>(*p - '0') < 10; ++p)
            if ((value = value * 10 + static_cast<std::uint32_t>(*p - '0')) >= kExact) return false;
    if (p == digits) return false;
    int decimals = 0;
    if (p != end_ && *p == '.')
    {
        for (++p; p != end_ && static_cast<unsigned char>(*p - '0') < 10; ++p)
            if ((value = value * 10 + static_cast<std::uint32_t>(*p - '0')) >= kExact || ++decimals > 10)
                return false;
        if (decimals == 0) return false;
    }
    if (p != end_ && (*p == 'e' || *p == 'E')) return false;
    // The sign of a whole number is applied as an integer, so "-0" gives plain 0 while "-0.0"
    // below gives negative zero. NumberAt draws the same line.
    if (decimals == 0)
        out = negative ? static_cast<float>(-static_cast<std::int64_t>(value)) : static_cast<float>(value);
    else
    {
        // 123.456 becomes 123456 / 1000. Both are exact floats, so only the division rounds.
        const float magnitude = static_cast<float>(value) / kDecimalPowersFloat[decimals];
        out = negative ? -magnitude : magnitude;
    }
    p_ = p;
    return true;
}

// On failure only white space has been consumed. A 1 or a 0 is not taken for a boolean.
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

// At the number's first character: steps over it, checking its form. `fraction` is the place of
// the decimal point (or null), `exponent` that of the 'e' (or null).
bool JsonTextParser::NumberForm(const char*& fraction, const char*& exponent)
{
    fraction = nullptr;
    exponent = nullptr;
    // The cursor must be at a character, not at the end, since this one is read without a test.
    if (*p_ == '-') ++p_;
    const auto digit = [this] { return p_ != end_ && *p_ >= '0' && *p_ <= '9'; };
    if (!digit()) return false;
    if (*p_ == '0')
        ++p_;
    else
        while (digit())
            ++p_;
    if (p_ != end_ && *p_ == '.')
    {
        fraction = p_++;
        if (!digit()) return false;
        while (digit())
            ++p_;
    }
    if (p_ != end_ && (*p_ == 'e' || *p_ == 'E'))
    {
        exponent = p_++;
        if (p_ != end_ && (*p_ == '+' || *p_ == '-')) ++p_;
        // A point and an exponent each need at least one digit after them, so "1." and "1e+" are
        // refused.
        if (!digit()) return false;
        while (digit())
            ++p_;
    }
    return true;
}

bool JsonTextParser::SkipNumber()
{
    const char* start = p_;
    const char* fraction = nullptr;
    const char* exponent = nullptr;
    if (!NumberForm(fraction, exponent)) return false;
    // Only an exponent or some three hundred digits can make a number too large for a double.
    if (!exponent && p_ - start < 300) return true;
    // Goes back and converts the number, only to learn whether it fits a double; Skip thus refuses
    // 1e400 just as Value does.
    p_ = start;
    TextNumber number;
    return NumberAt(number);
}

// At the number's first character.
bool JsonTextParser::NumberAt(TextNumber& out)
{
    // The common forms in one pass over the digits: an integer of up to 18 digits, and a decimal of
    // up to 15 digits without an exponent. The rest are checked first and read after.
    {
        const char* p = p_;
        const bool negative = *p == '-';
        if (negative) ++p;
        const char* digits = p;
        // Long numbers may wrap around here, which does no harm: the value is used only after the
        // digit count has been found short enough.
        std::uint64_t value = 0;
        if (p != end_ && *p == '0')
            ++p;
        else
            for (; p != end_ && static_cast<unsigned char>(*p - '0') < 10; ++p)
                value = value * 10 + static_cast<std::uint64_t>(*p - '0');
        if (p == digits) return false;
        if (p == end_ || (*p != '.' && *p != 'e' && *p != 'E'))
        {
            // Eighteen digits stay below 2 to the 63rd, so neither the sum nor its negation can
            // overflow. Nineteen or more may still fit, but need the checked conversion further
            // down.
            if (p - digits <= 18)
            {
                if (negative)
                {
                    out.kind = TextNumber::Kind::Signed;
                    out.signedValue = -static_cast<std::int64_t>(value);
                }
                else
                {
                    out.kind = TextNumber::Kind::Unsigned;
                    out.unsignedValue = value;
                }
                p_ = p;
                return true;
            }
        }
        else if (*p == '.')
        {
            const char* fraction = p++;
            for (; p != end_ && static_cast<unsigned char>(*p - '0') < 10; ++p)
                value = value * 10 + static_cast<std::uint64_t>(*p - '0');
            // The count includes the point, so 16 characters are 15 digits, below 2 to the 53rd
            // and exact in a double. A point without digits behind it falls through and is refused
            // by NumberForm.
            if (p != fraction + 1 && (p == end_ || (*p != 'e' && *p != 'E')) && p - digits <= 16)
            {
                // For 12.5 the value is 125 with one decimal, so 125 / 10. The sign is applied
                // afterwards, which keeps the negative zero of "-0.0".
                const double magnitude = static_cast<double>(value) / kDecimalPowers[p - fraction - 1];
                out.kind = TextNumber::Kind::Float;
                out.floatValue = negative ? -magnitude : magnitude;
                p_ = p;
                return true;
            }
        }
    }
    const char* start = p_;
    const bool negative = *p_ == '-';
    const char* fraction = nullptr;
    const char* exponent = nullptr;
    if (!NumberForm(fraction, exponent)) return false;
    if (!fraction && !exponent)
    {
        // Past 18 digits (fewer were read above).
        if (negative)
        {
            out.kind = TextNumber::Kind::Signed;
            // The smallest 64-bit integer has 19 digits and is read exactly here; a conversion
            // that does not fit changes nothing and falls through to the double below.
            if (std::from_chars(start, p_, out.signedValue).ec == std::errc()) return true;
        }
        else
        {
            out.kind = TextNumber::Kind::Unsigned;
            // 18446744073709551615 still fits, and one more does not: that number becomes the
            // double 1.8446744073709552e+19.
            if (std::from_chars(start, p_, out.unsignedValue).ec == std::errc()) return true;
        }
        // Too large for an integer: read as a double, as the general parser does.
    }
    // An exponent, or more digits than a double holds exactly (fewer were read above).
    out.kind = TextNumber::Kind::Float;
    auto [end, ec] = std::from_chars(start, p_, out.floatValue);
    // A number beyond the range of a double, such as 1e400, makes the whole read fail instead of
    // turning into infinity.
    return ec == std::errc() && end == p_ && std::isfinite(out.floatValue);
}

// Keeps the three kinds apart in the document, so 1 stays an integer and 1.0 a floating value.
// Unlike the overload for TextNumber it skips no white space and expects ValueAt to have found a
// character.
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

// Parses a whole text, or returns nothing if any part is wrong or something follows the value. It
// does not say what was wrong or where.
std::optional<ordered_json> JsonTextParser::TryParse(std::string_view text)
{
    ordered_json document;
    JsonTextParser reader(text);
    if (!reader.Value(document) || !reader.AtEnd()) return std::nullopt;
    return document;
}

} // namespace Engine::Json::Detail
