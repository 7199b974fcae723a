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
//
// The table asset loads once per run while every part scene has its own manager: the split table
// and each language's dictionary are kept with the asset and shared, so a part load or a switch
// back to a language read before redoes none of it (the skipped rows are warned of each time).

#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/data/AssetRef.h"
#include "engine/data/TextAsset.h"
#include "engine/platform/SystemLanguage.h"

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

// One language's id-to-text dictionary, shared by every manager reading the same table in it;
// looked up as a map is. Its entries sit in one array in table order, viewing the table's text,
// which it keeps a share of (so it outlives the table asset), with an open-addressed index over
// them: building it copies nothing per row.
class LocalizationDictionary
{
public:
    using Entry = std::pair<std::string_view, std::string_view>;
    using const_iterator = std::vector<Entry>::const_iterator;

    class Table
    {
    public:
        // Room for about `rows` entries (it grows past them), each viewing the text `textOwner`
        // keeps, which the table keeps.
        Table(std::shared_ptr<const void> textOwner, std::size_t rows);
        Table(const Table&) = delete;
        Table& operator=(const Table&) = delete;
        // False, adding nothing, when the id is already there. Both views lie inside the kept text.
        bool Add(std::string_view id, std::string_view text);
        const std::vector<Entry>& entries() const { return entries_; }
        const Entry* Find(std::string_view id) const;

    private:
        void Grow();
        std::shared_ptr<const void> textOwner_; // keeps what the entries view
        std::vector<Entry> entries_;
        std::vector<std::uint32_t> slots_; // entry index + 1, 0 for a free slot; a power of two long
    };

    LocalizationDictionary() = default;
    explicit LocalizationDictionary(std::shared_ptr<const Table> table) : table_(std::move(table)) {}

    const_iterator find(std::string_view id) const;
    const_iterator begin() const { return entries().begin(); }
    const_iterator end() const { return entries().end(); }
    std::size_t size() const { return entries().size(); }
    bool empty() const { return entries().empty(); }
    bool contains(std::string_view id) const { return find(id) != end(); }

private:
    const std::vector<Entry>& entries() const;
    std::shared_ptr<const Table> table_;
};

class LocalizationManager : public Engine::Component
{
public:
    static constexpr const char* kLanguageKey = "language";

    Engine::Event<> OnLocalizationChanged;
    std::vector<std::string> languages;
    Engine::AssetRef<Engine::TextAsset> localizationTextAsset;
    LocalizationDictionary localizationDictionary;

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
