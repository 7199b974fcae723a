#pragma once
// A fast reader of well-formed JSON text into the same document nlohmann's parser builds (same
// value kinds, numbers, strings and member order, a repeated member's last value at its first
// place). Content files are read on every scene load and template instance, and the general
// parser spends most of a load in its lexer. Text this reader does not take (malformed, or rare
// forms such as a byte-order mark or very deep nesting) is left to nlohmann's parser, so errors
// read as they always did.
//
// It is also a cursor for readers that build their own structures while they read (scene files):
// each step takes what TryParse would take at that place and answers false where TryParse would
// refuse the text, so a text read to its end by the steps is one TryParse takes whole, with the same
// values. A reader that meets a false answer leaves the whole text to the general path.

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <string_view>

namespace Engine::Json::Detail
{

// A number of the text as the document holds it: non-negative integers unsigned, negative ones
// signed, and anything with a fraction or exponent (or too large for 64 bits) a finite double.
struct TextNumber
{
    enum class Kind
    {
        Unsigned,
        Signed,
        Float
    };
    Kind kind = Kind::Unsigned;
    std::uint64_t unsignedValue = 0;
    std::int64_t signedValue = 0;
    double floatValue = 0;
};

class JsonTextParser
{
public:
    // The document, or none when the text is not one this reader takes.
    static std::optional<nlohmann::ordered_json> TryParse(std::string_view text);

    // The first byte from `p` that is not white space (many at a time).
    static const char* SkipWhiteSpace(const char* p, const char* end);

    // Past the quote that closes a string whose text starts at `p` (escapes stepped over, not
    // checked), or `end` when none does.
    static const char* StringEnd(const char* p, const char* end);

    explicit JsonTextParser(std::string_view text) : p_(text.data()), end_(text.data() + text.size()) {}

    // Asks for the cache lines of the first `limit` bytes of a text about to be read all at once:
    // a content file's bytes are mostly out of the cache when its read starts, and fetched together
    // they arrive in the time of one line instead of one line after another.
    static void Prefetch(std::string_view text, std::size_t limit)
    {
        const char* p = text.data();
        const char* const end = p + std::min(text.size(), limit);
        for (; p < end; p += 64)
            __builtin_prefetch(p);
    }

    // The next character after white space (not taken), or 0 at the end of the text.
    char Peek()
    {
        SkipSpace();
        return p_ == end_ ? '\0' : *p_;
    }
    // True at the end of the text (white space skipped).
    bool AtEnd()
    {
        SkipSpace();
        return p_ == end_;
    }
    // Opens an object or array; `empty` tells whether it closed at once (then it is closed).
    bool BeginObject(bool& empty) { return Begin('{', '}', empty); }
    bool BeginArray(bool& empty) { return Begin('[', ']', empty); }
    // After a member or element: true with `more` set when a comma follows, true with `more` clear
    // when the closing bracket does (taken); false for anything else.
    bool NextMember(bool& more) { return Next('}', more); }
    bool NextElement(bool& more) { return Next(']', more); }
    // A member's name and its colon; the name is written to `key` (cleared first).
    bool Key(std::string& key);
    // A member's name without escapes or bytes past ASCII, and its colon (false for any other name,
    // which no field has).
    bool PlainKey(std::string_view& key);
    // A member's name and its colon: as it stands in the text when it has no escapes or bytes past
    // ASCII, else decoded into `scratch` (which `key` then views).
    bool KeyView(std::string_view& key, std::string& scratch);
    // A string value, appended to `out`.
    bool String(std::string& out);
    // A string value, viewed in the text or decoded into `scratch` as KeyView does.
    bool StringView(std::string_view& out, std::string& scratch);
    // One value of any kind, built as TryParse builds it.
    bool Value(nlohmann::ordered_json& out);
    // A number, held as Value would hold it.
    bool Number(TextNumber& out);
    // A number that reads as a float in one step, as the document reader reads it from its double:
    // an integer below 2^24, or a decimal without an exponent whose digits read as an integer stay
    // below 2^24 and that has at most ten decimals. False (nothing taken but white space) for any
    // other text.
    bool ShortFloat(float& out);
    // A plain integer of at most nine digits (no sign, fraction or exponent), read as Number reads
    // it: the common form of an id. False (nothing taken but white space) for any other text.
    bool ShortUnsigned(std::uint32_t& out)
    {
        SkipSpace();
        const char* p = p_;
        if (p == end_ || static_cast<unsigned char>(*p - '0') >= 10) return false;
        std::uint32_t value = 0;
        if (*p == '0')
            ++p;
        else
            for (int digits = 0; p != end_ && static_cast<unsigned char>(*p - '0') < 10; ++p)
            {
                if (++digits > 9) return false;
                value = value * 10 + static_cast<std::uint32_t>(*p - '0');
            }
        if (p != end_ && (*p == '.' || *p == 'e' || *p == 'E')) return false;
        out = value;
        p_ = p;
        return true;
    }
    // The text between the values of a record of floats as a writer without white space writes
    // it: before each value its opening bracket or comma, its name and colon (`{"x":`, `,"y":`),
    // and after the last the closing bracket; each piece up to eight bytes, held as one word.
    struct CompactFloatText
    {
        static constexpr std::size_t kMaxValues = 4;
        struct Piece
        {
            std::uint64_t bytes = 0; // little-endian, the bytes past its size zero
            std::uint64_t mask = 0;  // 0xFF for each byte of it
            std::size_t size = 0;
        };
        std::size_t count = 0; // 0: the names do not fit the pieces, no text is in this form
        Piece between[kMaxValues + 1];
        // For the values named `names` in order (at most kMaxValues, each up to six bytes; else
        // none is in this form).
        static CompactFloatText Of(const char* const* names, std::size_t count);
    };
    // A record of floats in that form, each value one ShortFloat takes, read into `out` in one
    // step: the form shipped files have. False (nothing taken but white space) for any other text,
    // which the steps above read.
    bool CompactFloats(const CompactFloatText& text, float* out)
    {
        SkipSpace();
        if (text.count == 0 || depth_ >= kMaxDepth) return false; // as BeginObject refuses it
        const char* const start = p_;
        for (std::size_t i = 0;; ++i)
        {
            // The piece compared with the next eight bytes (or those left).
            const CompactFloatText::Piece& piece = text.between[i];
            std::uint64_t word = 0;
            if (end_ - p_ >= 8)
                std::memcpy(&word, p_, 8);
            else
                std::memcpy(&word, p_, static_cast<std::size_t>(end_ - p_));
            if ((word & piece.mask) != piece.bytes) break; // past the end the word is zero, no piece's byte
            p_ += piece.size;
            if (i == text.count) return true;
            if (!ShortFloat(out[i])) break;
        }
        p_ = start;
        return false;
    }
    // true or false.
    bool Boolean(bool& out);
    // At a member's name: where its text starts (past the opening quote), or null when no name
    // follows; nothing is taken but white space. A reader that knows the names it wants compares
    // them with the text there (up to TextEnd) and takes the one it found with TakeName.
    const char* NameStart()
    {
        SkipSpace();
        return p_ != end_ && *p_ == '"' ? p_ + 1 : nullptr;
    }
    const char* TextEnd() const { return end_; }
    // Takes the name NameStart found, `length` bytes as it stands and its closing quote, and the
    // colon after it (false when none follows).
    bool TakeName(std::size_t length)
    {
        p_ += length + 2;
        SkipSpace();
        if (p_ == end_ || *p_ != ':') return false;
        ++p_;
        return true;
    }
    // Opens an object for a reader that takes its members by name: `pending` when a member follows,
    // and `key` then where its name starts (NameStart).
    bool BeginMembers(bool& pending, const char*& key)
    {
        bool empty = false;
        if (!BeginObject(empty)) return false;
        pending = !empty;
        if (pending) key = NameStart();
        return true;
    }
    // One value of any kind, checked as strictly as Value but not built; `text` is its text.
    bool Skip(std::string_view& text);
    // One value's text, found by its brackets and quotes alone (a scalar by its characters) and not
    // checked further: for a value that is then read by the steps above, which check it. On text
    // Skip takes, it takes the same text; it answers false past the nesting limit, as Skip does.
    bool SkipSpan(std::string_view& text);

private:
    // Deeper text goes to the general parser, which keeps its own stack rather than recursing.
    static constexpr int kMaxDepth = 256;

    // Inline: every member and element of a read passes through them.
    [[gnu::always_inline]] bool Begin(char open, char close, bool& empty)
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
    [[gnu::always_inline]] bool Next(char close, bool& more)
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
    void SkipSpace()
    {
        if (p_ != end_ && static_cast<unsigned char>(*p_) <= ' ') SkipSpaceRun();
    }
    void SkipSpaceRun();
    bool Literal(std::string_view word);
    bool ValueAt(nlohmann::ordered_json& out);
    bool SkipAt();
    bool Object(nlohmann::ordered_json& out);
    bool Array(nlohmann::ordered_json& out);
    template <bool Build> bool StringAt(std::string& out);
    bool StringViewAt(std::string_view& out, std::string& scratch);
    bool Hex4(unsigned& out);
    bool Utf8();
    bool Number(nlohmann::ordered_json& out);
    bool NumberAt(TextNumber& out);
    bool NumberForm(const char*& fraction, const char*& exponent);
    bool SkipNumber();

    const char* p_;
    const char* end_;
    int depth_ = 0; // open objects and arrays
};

} // namespace Engine::Json::Detail
