/*
 * Checks the locale parser against a table of names and pins the number behind each language code.
 * The first test goes only through SystemLanguageFromLocale, so the results do not depend on the
 * environment of the machine running it. The second compares the enum with a hand-ordered list.
 */
#include "engine/platform/SystemLanguage.h"

#include <gtest/gtest.h>

namespace Engine
{
namespace
{

// Each row exercises one rule of the parser: cutting the codeset and modifier, ignoring case,
// accepting either separator, folding several codes into one language, and choosing the Chinese
// variant. "C.UTF-8" shows that the codeset goes before the default locale is recognised. "eng_US"
// shows that a code must match whole, not by its first two letters. "_US" has an empty language
// but is not an empty name, so it is Unknown where "" is English.
TEST(SystemLanguageTest, LocaleNamesMapToLanguages)
{
    struct Case
    {
        const char* locale;
        SystemLanguage expected;
    };
    const Case cases[] = {
        {"fr_FR.UTF-8", SystemLanguage::French},
        {"pt_BR", SystemLanguage::Portuguese},
        {"pt_PT.UTF-8", SystemLanguage::Portuguese},
        {"en_US.UTF-8", SystemLanguage::English},
        {"de", SystemLanguage::German},
        {"es_MX.ISO-8859-1", SystemLanguage::Spanish},
        {"ca_ES.UTF-8@valencia", SystemLanguage::Catalan},
        {"sr_RS@latin", SystemLanguage::SerboCroatian},
        {"hr_HR", SystemLanguage::SerboCroatian},
        {"nb_NO.UTF-8", SystemLanguage::Norwegian},
        {"nn_NO", SystemLanguage::Norwegian},
        {"he_IL", SystemLanguage::Hebrew},
        {"iw_IL", SystemLanguage::Hebrew},
        {"id_ID", SystemLanguage::Indonesian},
        {"hi_IN", SystemLanguage::Hindi},
        {"uk_UA.UTF-8", SystemLanguage::Ukrainian},
        {"FR_fr", SystemLanguage::French},
        {"pt-BR", SystemLanguage::Portuguese},
        // Chinese by region (or script).
        {"zh_CN.UTF-8", SystemLanguage::ChineseSimplified},
        {"zh_SG", SystemLanguage::ChineseSimplified},
        {"zh_TW.UTF-8", SystemLanguage::ChineseTraditional},
        {"zh_HK", SystemLanguage::ChineseTraditional},
        {"zh_MO", SystemLanguage::ChineseTraditional},
        {"zh-Hant-TW", SystemLanguage::ChineseTraditional},
        {"zh-Hans", SystemLanguage::ChineseSimplified},
        {"zh", SystemLanguage::Chinese},
        // The default locale.
        {"C", SystemLanguage::English},
        {"C.UTF-8", SystemLanguage::English},
        {"POSIX", SystemLanguage::English},
        {"", SystemLanguage::English},
        // Languages without a code of their own, and junk.
        {"fil_PH", SystemLanguage::Unknown},
        {"gd_GB.UTF-8", SystemLanguage::Unknown},
        {"eng_US", SystemLanguage::Unknown},
        {"xx", SystemLanguage::Unknown},
        {"_US", SystemLanguage::Unknown},
    };
    // EXPECT_EQ lets the loop go on after a mismatch, so one run reports every failing row; the
    // locale is added to the message because all rows share this line.
    for (const Case& c : cases)
        EXPECT_EQ(c.expected, SystemLanguageFromLocale(c.locale)) << "locale '" << c.locale << "'";
}

// The codes are stored as numbers, so a reordered enum would silently change saved languages.
TEST(SystemLanguageTest, CodesAreTheFixedNumbers)
{
    // The position in this list is the expected number, so Afrikaans is 0 and Hindi, the last, is
    // 43. Keep the order as it is and add a new language at the end with the next number. Sorting
    // the Chinese variants or Hindi into alphabetical place would make the test fail.
    const SystemLanguage inOrder[] = {
        SystemLanguage::Afrikaans,
        SystemLanguage::Arabic,
        SystemLanguage::Basque,
        SystemLanguage::Belarusian,
        SystemLanguage::Bulgarian,
        SystemLanguage::Catalan,
        SystemLanguage::Chinese,
        SystemLanguage::Czech,
        SystemLanguage::Danish,
        SystemLanguage::Dutch,
        SystemLanguage::English,
        SystemLanguage::Estonian,
        SystemLanguage::Faroese,
        SystemLanguage::Finnish,
        SystemLanguage::French,
        SystemLanguage::German,
        SystemLanguage::Greek,
        SystemLanguage::Hebrew,
        SystemLanguage::Hungarian,
        SystemLanguage::Icelandic,
        SystemLanguage::Indonesian,
        SystemLanguage::Italian,
        SystemLanguage::Japanese,
        SystemLanguage::Korean,
        SystemLanguage::Latvian,
        SystemLanguage::Lithuanian,
        SystemLanguage::Norwegian,
        SystemLanguage::Polish,
        SystemLanguage::Portuguese,
        SystemLanguage::Romanian,
        SystemLanguage::Russian,
        SystemLanguage::SerboCroatian,
        SystemLanguage::Slovak,
        SystemLanguage::Slovenian,
        SystemLanguage::Spanish,
        SystemLanguage::Swedish,
        SystemLanguage::Thai,
        SystemLanguage::Turkish,
        SystemLanguage::Ukrainian,
        SystemLanguage::Vietnamese,
        SystemLanguage::ChineseSimplified,
        SystemLanguage::ChineseTraditional,
        SystemLanguage::Unknown,
        SystemLanguage::Hindi,
    };
    // Only listed entries are compared, so a value added to the enum is checked once it is also
    // added above.
    for (int i = 0; i < static_cast<int>(std::size(inOrder)); ++i)
        EXPECT_EQ(i, static_cast<int>(inOrder[i]));
}

} // namespace
} // namespace Engine
