/*
 * Turns a locale name into a language code. The name is cut down to its language and region parts,
 * lower-cased, and looked up in a table; Chinese takes its own path because there the region
 * decides the result. The environment lookup only picks which variable to parse and hands its
 * value to the same parser.
 */
#include "engine/platform/SystemLanguage.h"

#include <cctype>
#include <cstdlib>
#include <string>

namespace Engine
{
namespace
{

struct LanguageCode
{
    const char* code; // ISO 639-1, plus the retired codes old systems still report
    SystemLanguage language;
};

// Searched from the top for an exact match with lower-cased text, so each code here must be lower
// case. Several codes may share a language, as "he" and "iw" do. "zh" is absent because it is
// handled before the search.
constexpr LanguageCode languageCodes[] = {
    {"af", SystemLanguage::Afrikaans},     {"ar", SystemLanguage::Arabic},
    {"eu", SystemLanguage::Basque},        {"be", SystemLanguage::Belarusian},
    {"bg", SystemLanguage::Bulgarian},     {"ca", SystemLanguage::Catalan},
    {"cs", SystemLanguage::Czech},         {"da", SystemLanguage::Danish},
    {"nl", SystemLanguage::Dutch},         {"en", SystemLanguage::English},
    {"et", SystemLanguage::Estonian},      {"fo", SystemLanguage::Faroese},
    {"fi", SystemLanguage::Finnish},       {"fr", SystemLanguage::French},
    {"de", SystemLanguage::German},        {"el", SystemLanguage::Greek},
    {"he", SystemLanguage::Hebrew},        {"iw", SystemLanguage::Hebrew},
    {"hu", SystemLanguage::Hungarian},     {"is", SystemLanguage::Icelandic},
    {"id", SystemLanguage::Indonesian},    {"in", SystemLanguage::Indonesian},
    {"it", SystemLanguage::Italian},       {"ja", SystemLanguage::Japanese},
    {"ko", SystemLanguage::Korean},        {"lv", SystemLanguage::Latvian},
    {"lt", SystemLanguage::Lithuanian},    {"no", SystemLanguage::Norwegian},
    {"nb", SystemLanguage::Norwegian},     {"nn", SystemLanguage::Norwegian},
    {"pl", SystemLanguage::Polish},        {"pt", SystemLanguage::Portuguese},
    {"ro", SystemLanguage::Romanian},      {"ru", SystemLanguage::Russian},
    {"sh", SystemLanguage::SerboCroatian}, {"sr", SystemLanguage::SerboCroatian},
    {"hr", SystemLanguage::SerboCroatian}, {"bs", SystemLanguage::SerboCroatian},
    {"sk", SystemLanguage::Slovak},        {"sl", SystemLanguage::Slovenian},
    {"es", SystemLanguage::Spanish},       {"sv", SystemLanguage::Swedish},
    {"th", SystemLanguage::Thai},          {"tr", SystemLanguage::Turkish},
    {"uk", SystemLanguage::Ukrainian},     {"vi", SystemLanguage::Vietnamese},
    {"hi", SystemLanguage::Hindi},
};

std::string Lower(std::string_view text)
{
    std::string out(text);
    // The cast to unsigned char matters: std::tolower is undefined for negative values, which a
    // plain char above 127 can have.
    for (char& c : out)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return out;
}

// Expects the region in lower case. It may be a territory or a script, and an empty or unlisted
// one gives plain Chinese.
SystemLanguage Chinese(const std::string& region)
{
    if (region == "cn" || region == "sg" || region == "hans") return SystemLanguage::ChineseSimplified;
    if (region == "tw" || region == "hk" || region == "mo" || region == "hant")
        return SystemLanguage::ChineseTraditional;
    return SystemLanguage::Chinese;
}

} // namespace

SystemLanguage SystemLanguageFromLocale(std::string_view locale)
{
    // When the mark is missing, find returns npos and substr keeps the whole name.
    locale = locale.substr(0, locale.find('@'));
    locale = locale.substr(0, locale.find('.'));
    // Tested after the cuts, so "C.UTF-8" counts as "C". The comparison is case-sensitive.
    if (locale.empty() || locale == "C" || locale == "POSIX") return SystemLanguage::English;

    const std::size_t separator = locale.find_first_of("_-");
    const std::string language = Lower(locale.substr(0, separator));
    std::string region;
    if (separator != std::string_view::npos)
    {
        // Only the part right after the language is kept: "zh-Hant-TW" gives "hant" and drops
        // "TW". A trailing separator gives an empty region.
        std::string_view rest = locale.substr(separator + 1);
        region = Lower(rest.substr(0, rest.find_first_of("_-")));
    }

    if (language == "zh") return Chinese(region);
    for (const LanguageCode& entry : languageCodes)
        if (language == entry.code) return entry.language;
    return SystemLanguage::Unknown;
}

SystemLanguage SystemLanguageFromEnvironment()
{
    for (const char* name : {"LC_ALL", "LC_MESSAGES", "LANG"})
    {
        const char* value = std::getenv(name);
        // A variable set to an empty string is passed over like an unset one. The first non-empty
        // value decides, even if it maps to Unknown.
        if (value && *value) return SystemLanguageFromLocale(value);
    }
    return SystemLanguageFromLocale("");
}

} // namespace Engine
