#pragma once
// The game's texts: one tab-separated table (a header row naming the languages, then one row per
// text id) read into an id-to-text dictionary for the current language. The language is the
// player's saved choice, else the device's; a switch is saved at once and announced.
//
// Table text: every CR and every LF ends a line and empty lines are skipped, so CR LF, LF and CR
// endings read alike (a line of spaces is not empty). In the header everything up to and including
// the first TAB is ignored and the rest, split at each TAB, names the language columns. Other lines
// are TAB-separated cells: the id, then one text per column, taken as they stand. A row without an
// id, without a cell for the column in use, or repeating an earlier id is skipped with a warning
// naming its line; an id the table lacks answers itself.

#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/data/AssetRef.h"
#include "engine/data/TextAsset.h"
#include "engine/platform/SystemLanguage.h"

#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

class LocalizationManager : public Engine::Component
{
public:
    static constexpr const char* kLanguageKey = "language";

    Engine::Event<> OnLocalizationChanged;
    std::vector<std::string> languages;
    Engine::AssetRef<Engine::TextAsset> localizationTextAsset;
    std::unordered_map<std::string, std::string> localizationDictionary;

    template <class V> void Fields(V& v) { v("localizationTextAsset", localizationTextAsset); }

    Engine::SystemLanguage CurrentLanguage() const { return currentLanguage_; }

    // Chooses the language (saved choice, else the device's; the device's is not saved) and builds.
    void Awake() override;

    std::string GetLocalizedString(const std::string& stringId) const;
    void SetLanguage(Engine::SystemLanguage targetLanguage);
    void GetNextLanguage(bool nextForward);
    int GetCurrentLanguageIndex() const;

    static std::string GetLanguageId(Engine::SystemLanguage code);
    static Engine::SystemLanguage GetSystemLanguage(std::string_view languageId);

    // The table's lines as read: empty ones dropped, each with its 1-based line number.
    struct Line
    {
        int number;
        std::string_view text;
    };
    static std::vector<Line> SplitLines(std::string_view text);

private:
    void BuildDictionary();

    Engine::SystemLanguage currentLanguage_ = Engine::SystemLanguage::English;
};
