#pragma once
// The device's language as the engine's system-language codes, derived from the POSIX locale.

#include <string_view>

namespace Engine
{

// The integer codes are fixed: they are stored and compared as numbers.
enum class SystemLanguage : int
{
    Afrikaans = 0,
    Arabic = 1,
    Basque = 2,
    Belarusian = 3,
    Bulgarian = 4,
    Catalan = 5,
    Chinese = 6,
    Czech = 7,
    Danish = 8,
    Dutch = 9,
    English = 10,
    Estonian = 11,
    Faroese = 12,
    Finnish = 13,
    French = 14,
    German = 15,
    Greek = 16,
    Hebrew = 17,
    Hungarian = 18,
    Icelandic = 19,
    Indonesian = 20,
    Italian = 21,
    Japanese = 22,
    Korean = 23,
    Latvian = 24,
    Lithuanian = 25,
    Norwegian = 26,
    Polish = 27,
    Portuguese = 28,
    Romanian = 29,
    Russian = 30,
    SerboCroatian = 31,
    Slovak = 32,
    Slovenian = 33,
    Spanish = 34,
    Swedish = 35,
    Thai = 36,
    Turkish = 37,
    Ukrainian = 38,
    Vietnamese = 39,
    ChineseSimplified = 40,
    ChineseTraditional = 41,
    Unknown = 42,
    Hindi = 43
};

// A POSIX locale name, language[_territory][.codeset][@modifier] ("fr_FR.UTF-8", "pt_BR", "sr_RS@latin"),
// to its language. "C", "POSIX" and an empty name are the default locale: English. Chinese is
// Simplified for China and Singapore, Traditional for Taiwan, Hong Kong and Macau, plain Chinese
// otherwise. A language without a code of its own is Unknown.
SystemLanguage SystemLanguageFromLocale(std::string_view locale);

// The language of the locale that messages use: the first non-empty of LC_ALL, LC_MESSAGES, LANG.
SystemLanguage SystemLanguageFromEnvironment();

} // namespace Engine
