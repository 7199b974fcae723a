#include "engine/data/JsonPlainText.h"

#include <gtest/gtest.h>
#include <string>

namespace
{

// Byte after byte, as the writers looked before the eight-byte steps.
std::size_t PlainPrefixByBytes(std::string_view text, bool asciiOnly)
{
    std::size_t i = 0;
    for (; i < text.size(); ++i)
    {
        const unsigned char c = static_cast<unsigned char>(text[i]);
        if (c < 0x20 || c == '"' || c == '\\' || (asciiOnly && c >= 0x80)) break;
    }
    return i;
}

// Every byte value at every place of texts short and long (the word steps, the overlapping last
// word and the short texts read in two loads), among fillers next to the tested limits: a
// neighbour's borrow must not hide a byte or flag one that needs no escape.
TEST(JsonPlainText, PlainPrefixIsTheFirstByteThatNeedsAnEscape)
{
    const unsigned char fillers[] = {'a', 0x20, 0x21, 0x23, 0x5b, 0x5d, 0x7f, 0x80, 0xc3, 0xff};
    for (bool asciiOnly : {false, true})
        for (unsigned char filler : fillers)
            for (std::size_t size = 0; size <= 26; ++size)
            {
                const std::string plain(size, static_cast<char>(filler));
                ASSERT_EQ(Engine::Json::PlainPrefix(plain, asciiOnly), PlainPrefixByBytes(plain, asciiOnly))
                    << "filler " << int(filler) << " size " << size;
                for (std::size_t at = 0; at < size; ++at)
                    for (int byte = 0; byte < 256; ++byte)
                    {
                        std::string text = plain;
                        text[at] = static_cast<char>(byte);
                        ASSERT_EQ(Engine::Json::PlainPrefix(text, asciiOnly),
                                  PlainPrefixByBytes(text, asciiOnly))
                            << "filler " << int(filler) << " size " << size << " byte " << byte << " at "
                            << at << (asciiOnly ? " ascii only" : "");
                    }
            }
}

// Two bytes to escape: the answer is the first, wherever the second is.
TEST(JsonPlainText, PlainPrefixStopsAtTheFirstOfTwo)
{
    for (std::size_t size = 2; size <= 20; ++size)
        for (std::size_t first = 0; first < size; ++first)
            for (std::size_t second = first + 1; second < size; ++second)
            {
                std::string text(size, 'x');
                text[first] = '\n';
                text[second] = '"';
                EXPECT_EQ(Engine::Json::PlainPrefix(text, false), first) << text;
                // The word stepping must not read past the view's end either.
                EXPECT_EQ(Engine::Json::PlainPrefix(std::string_view(text).substr(0, first), false), first);
            }
}

} // namespace
