/*
 * Converts part ids between two 64-bit halves and their text, and reads them from JSON. Parse
 * accepts digits of either case while ToString writes lowercase, so a round trip normalises the
 * text.
 */
#include "game/progression/Guid128.h"

#include <stdexcept>

namespace Progression
{

std::string Guid128::ToString() const
{
    // Every part start and save asks for it: the 32 digits written straight, high half first.
    static constexpr char kHex[] = "0123456789abcdef";
    std::string text(32, '0');
    for (int i = 0; i < 16; ++i)
    {
        // Fills each half from its right end: i = 0 puts the lowest four bits of high at text[15],
        // and i = 15 puts the top four at text[0]. With high = 1 and low = 10, text[15] is '1' and
        // text[31] is 'a'.
        text[15 - i] = kHex[(high >> (4 * i)) & 15];
        text[31 - i] = kHex[(low >> (4 * i)) & 15];
    }
    return text;
}

Guid128 Guid128::Parse(std::string_view text)
{
    if (text.size() != 32)
        throw std::invalid_argument("a part id is 32 hexadecimal digits, got " + std::to_string(text.size()));
    Guid128 id;
    for (std::size_t i = 0; i < 32; ++i)
    {
        char c = text[i];
        int digit = c >= '0' && c <= '9'   ? c - '0'
                    : c >= 'a' && c <= 'f' ? c - 'a' + 10
                    : c >= 'A' && c <= 'F' ? c - 'A' + 10
                                           : -1;
        if (digit < 0)
            throw std::invalid_argument(std::string("a part id holds only hexadecimal digits, got '") + c +
                                        "'");
        std::uint64_t& half = i < 16 ? id.high : id.low;
        // Earlier digits move up four bits, so "1f" gives 1, then 16 + 15 = 31. Sixteen digits
        // fill a half exactly and none is shifted out.
        half = (half << 4) | static_cast<std::uint64_t>(digit);
    }
    return id;
}

} // namespace Progression

void Engine::Json::JsonTraits<Progression::Guid128>::Read(const nlohmann::ordered_json& in,
                                                          Progression::Guid128& id, JsonPath& path)
{
    if (!in.is_string()) path.Fail(std::string("expected a part id text, got ") + Detail::TypeName(in));
    try
    {
        id = Progression::Guid128::Parse(in.get<std::string>());
    }
    catch (const std::invalid_argument& e)
    {
        // Turns the parse failure into a JSON failure reported through the path.
        path.Fail(e.what());
    }
}
