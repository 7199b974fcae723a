/*
 * Checks the text conversions with tables of inputs and expected results, where nullopt marks text
 * that must be refused. Separate tests cover a locale with a decimal comma and the rounding lost
 * when a float goes to text and back.
 */
#include "utility/savedata/KeyedText.h"

#include <clocale>
#include <cmath>
#include <gtest/gtest.h>
#include <limits>

namespace Norvale::SaveData
{
namespace
{

TEST(KeyedText, FloatsPrintWithSevenSignificantDigits)
{
    const float inf = std::numeric_limits<float>::infinity();
    // 1e7 has an exponent of 7, equal to the precision, so it switches to exponent form while
    // 1234567 stays plain. 12345678 has eight digits and is rounded to seven, 1.234568.
    const std::pair<float, const char*> cases[] = {
        {0.5f, "0.5"},
        {250.0f, "250"},
        {-1.5f, "-1.5"},
        {0.0001f, "0.0001"},
        {1234567.0f, "1234567"},
        {1e7f, "1E+07"},
        {1e-5f, "1E-05"},
        {12345678.0f, "1.234568E+07"},
        {0.1f, "0.1"},
        {3.14159265f, "3.141593"},
        {0.0f, "0"},
        {inf, "Infinity"},
        {-inf, "-Infinity"},
        {std::numeric_limits<float>::quiet_NaN(), "NaN"},
    };
    for (auto [value, text] : cases)
        EXPECT_EQ(FloatToText(value), text) << text;
}

TEST(KeyedText, TheLocaleNeverChangesTheTexts)
{
    // A locale with a decimal comma, when the machine has one; the texts must not follow it.
    const char* before = std::setlocale(LC_NUMERIC, nullptr);
    // Copied, because a later setlocale call may overwrite the string behind the returned pointer.
    std::string saved = before ? before : "C";
    // If neither locale exists, the current one stays in place and the checks still hold.
    if (!std::setlocale(LC_NUMERIC, "de_DE.UTF-8")) std::setlocale(LC_NUMERIC, "de_DE");
    EXPECT_EQ(FloatToText(1.5f), "1.5");
    EXPECT_EQ(ParseFloatText("1.5"), 1.5f);
    EXPECT_EQ(ParseFloatText("1,5"), std::nullopt);
    std::setlocale(LC_NUMERIC, saved.c_str());
}

TEST(KeyedText, ParsesWhatTheWritersAccept)
{
    struct IntCase
    {
        const char* text;
        std::optional<int> value;
    };
    // 2147483647 fits an int and 2147483648 does not. The minimum is written as a subtraction
    // because the literal 2147483648 is not an int.
    const IntCase ints[] = {{" -7 ", -7},
                            {"+3", 3},
                            {"2147483647", 2147483647},
                            {"-2147483648", -2147483647 - 1},
                            {"2147483648", std::nullopt},
                            {"7.0", std::nullopt},
                            {"", std::nullopt},
                            {"-", std::nullopt},
                            {"1 000", std::nullopt},
                            {"0x10", std::nullopt}};
    for (const auto& c : ints)
        EXPECT_EQ(ParseIntText(c.text), c.value) << c.text;

    struct FloatCase
    {
        const char* text;
        std::optional<float> value;
    };
    const FloatCase floats[] = {{"1e3", 1000.0f},      {" -2.5 ", -2.5f},       {"+.5", 0.5f},
                                {"1E+07", 1e7f},       {"1,000", std::nullopt}, {"inf", std::nullopt},
                                {"nan", std::nullopt}, {"0x1p3", std::nullopt}, {"--1", std::nullopt},
                                {"", std::nullopt}};
    for (const auto& c : floats)
        EXPECT_EQ(ParseFloatText(c.text), c.value) << c.text;
    // NaN is unequal to itself, so it cannot go in the table compared with EXPECT_EQ.
    EXPECT_TRUE(std::isnan(*ParseFloatText("NaN")));
    EXPECT_EQ(ParseFloatText("-Infinity"), -std::numeric_limits<float>::infinity());

    struct BoolCase
    {
        const char* text;
        std::optional<bool> value;
    };
    const BoolCase bools[] = {
        {"TRUE", true}, {" false ", false}, {"True", true}, {"1", std::nullopt}, {"yes", std::nullopt}};
    for (const auto& c : bools)
        EXPECT_EQ(ParseBoolText(c.text), c.value) << c.text;
}

TEST(KeyedText, EveryFloatTextReadsBackWithinSevenDigits)
{
    // Seven digits keep the relative error within 5e-7, under the 1e-6 allowed. 16777217.0f is
    // stored as 16777216 and prints as 1.677722E+07, which reads back as 16777220: off by 4 where
    // about 16.8 is allowed.
    for (float value : {0.1f, 1.0f / 3.0f, 123456.789f, 6.02214e23f, -1e-30f, 16777217.0f})
    {
        float back = *ParseFloatText(FloatToText(value));
        EXPECT_NEAR(back, value, std::abs(value) * 1e-6f) << FloatToText(value);
    }
}

} // namespace
} // namespace Norvale::SaveData
