/*
 * Turns a tab-separated table into a dictionary for one language and switches between the
 * languages its header names. BuildDictionary matches the current language to a header cell and
 * takes that column from a SplitTable kept with the asset, so a column is parsed once and later
 * builds share the result. The entries refer to the asset's text, which the shared owner keeps
 * alive. Awake picks the first language from the local store or the platform; SetLanguage stores a
 * new one, rebuilds and then tells the listeners.
 */
#include "game/localisation/LocalizationManager.h"

#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/data/ComponentRegistry.h"
#include "engine/data/TextHash.h"
#include "engine/platform/Application.h"
#include "engine/platform/LocalStore.h"

#include <array>
#include <bit>
#include <cstring>
#include <utility>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace
{

using Engine::SystemLanguage;

// The names have to equal the header cells of the table exactly, as BuildDictionary compares them
// as text. Both directions of the lookup search this one list.
constexpr std::array<std::pair<const char*, SystemLanguage>, 12> kLanguages{{
    {"English", SystemLanguage::English},
    {"French", SystemLanguage::French},
    {"German", SystemLanguage::German},
    {"Italian", SystemLanguage::Italian},
    {"Japanese", SystemLanguage::Japanese},
    {"Korean", SystemLanguage::Korean},
    {"Brazilian Portuguese", SystemLanguage::Portuguese},
    {"Russian", SystemLanguage::Russian},
    {"Spanish", SystemLanguage::Spanish},
    {"Thai", SystemLanguage::Thai},
    {"Chinese Simplified", SystemLanguage::ChineseSimplified},
    {"Chinese Traditional", SystemLanguage::ChineseTraditional},
}};

// The first TAB in `line` from `from` on, or npos: memchr without string_view's wrapping, since
// every row asks twice.
std::size_t FindTab(std::string_view line, std::size_t from)
{
    // A search after a TAB that ends the line starts at line.size(). It stops here, before the
    // unsigned length below could wrap for a larger `from`.
    if (from >= line.size()) return std::string_view::npos;
    const void* tab = std::memchr(line.data() + from, '\t', line.size() - from);
    return tab ? static_cast<std::size_t>(static_cast<const char*>(tab) - line.data())
               : std::string_view::npos;
}

// Looked up once for a whole table; the answer also decides whether ColumnAt can take the LF-only
// pass.
bool HasCr(std::string_view text)
{
    return std::memchr(text.data(), '\r', text.size()) != nullptr;
}

// Calls each(number, line) for the table's lines as SplitLines gives them, until it answers false.
// A table without a CR (`hasCr` false, the usual one) needs no look for one in each line.
template <class Each> void ForEachLine(std::string_view text, bool hasCr, Each&& each)
{
    int number = 1;
    std::size_t start = 0;
    // The end of the text counts as a line end too, so a last line without LF is still delivered.
    for (std::size_t i = 0; i <= text.size(); ++i)
    {
        // The next line end: the first CR or LF, found with memchr (the table is tens of kilobytes).
        const char* from = text.data() + i;
        const char* lf = static_cast<const char*>(std::memchr(from, '\n', text.size() - i));
        const std::size_t span = lf ? static_cast<std::size_t>(lf - from) : text.size() - i;
        // Searched only up to the LF, so a CR found here comes first and ends the line.
        const char* cr = hasCr ? static_cast<const char*>(std::memchr(from, '\r', span)) : nullptr;
        i += cr ? static_cast<std::size_t>(cr - from) : span;
        if (i > start && !each(number, text.substr(start, i - start))) return;
        // A CR LF pair ends one line, not two, for the numbers in warnings.
        if (i < text.size() && text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ++i;
        ++number;
        start = i + 1;
    }
}

// The table as read for its asset: its header's languages and, as each is asked for, the
// dictionary of a column with the rows that column skips, built in one pass over the rows.
struct SplitTable
{
    struct Column
    {
        std::shared_ptr<const LocalizationDictionary::Table> dictionary;
        // The reasons are string literals, so plain pointers stay valid for as long as the column
        // is kept.
        std::vector<std::pair<int, const char*>> skipped; // line number, why
    };

    // Tells a table that was read and found empty from one that was not read yet.
    bool split = false;
    std::string_view text;             // the asset's
    std::shared_ptr<const void> owner; // keeps it, shared with the dictionaries
    bool hasCr = false;
    bool empty = true; // no line at all
    int headerNumber = 0;
    bool headerHasTab = false;
    std::vector<std::string> languages;
    std::vector<Column> columns; // by column number; a null dictionary is not built yet

    // Reads no further than the header, the first line that is not empty; the rows wait for
    // ColumnAt. The views made here need `owner` to outlive them.
    void Split(std::string_view assetText, std::shared_ptr<const void> textOwner)
    {
        split = true;
        text = assetText;
        owner = std::move(textOwner);
        hasCr = HasCr(text);
        ForEachLine(text, hasCr,
                    [this](int number, std::string_view header)
                    {
                        empty = false;
                        headerNumber = number;
                        const std::size_t firstTab = header.find('\t');
                        headerHasTab = firstTab != std::string_view::npos;
                        // In "id\tEnglish\tFrench" the first TAB is at 2, so the cells start at 3
                        // and 11 and the last one runs to the end. Without a TAB the condition
                        // fails at once and the wrapped start value is never used.
                        for (std::size_t start = firstTab + 1; headerHasTab;)
                        {
                            const std::size_t tab = header.find('\t', start);
                            languages.emplace_back(
                                header.substr(start, tab == std::string_view::npos ? tab : tab - start));
                            if (tab == std::string_view::npos) break;
                            start = tab + 1;
                        }
                        // False stops the walk after this one line.
                        return false;
                    });
    }

    // Columns count from 1 for the first language, as cell 0 holds the id. The reference holds
    // until a call for a higher column enlarges `columns`.
    const Column& ColumnAt(std::size_t column)
    {
        if (columns.size() <= column) columns.resize(column + 1);
        Column& built = columns[column];
        if (built.dictionary) return built;
        // A table's rows are mostly longer than 64 bytes: the dictionary seldom grows.
        auto dictionary = std::make_shared<LocalizationDictionary::Table>(owner, text.size() / 64 + 1);
        if (!hasCr)
        {
            AddRowsOfLfTable(column, *dictionary, built.skipped);
            // Stored only after the rows are in, since a set dictionary is what marks the column
            // as complete.
            built.dictionary = std::move(dictionary);
            return built;
        }
        bool header = true;
        ForEachLine(text, hasCr,
                    [&](int number, std::string_view line)
                    {
                        // The first line delivered is the header, which is no entry.
                        if (std::exchange(header, false)) return true;
                        // Cell 0 is the id; cell `column` lies after the column-th TAB.
                        const std::size_t idEnd = FindTab(line, 0);
                        // For column 2 of "KEY\tHello\tBonjour" idEnd is 3, the loop moves once to
                        // the TAB at 9, and the cell starts at 10. For column 1 the loop does not
                        // run.
                        std::size_t tab = idEnd;
                        const char* problem = nullptr;
                        if (idEnd == 0)
                            problem = "has no text id";
                        else
                        {
                            for (std::size_t cell = 1; cell < column && tab != std::string_view::npos; ++cell)
                                tab = FindTab(line, tab + 1);
                            // Also catches a line without any TAB, where idEnd is already npos.
                            if (tab == std::string_view::npos)
                                problem = "has no text for the language in use";
                            else
                            {
                                const std::size_t end = FindTab(line, tab + 1);
                                const std::string_view cell =
                                    line.substr(tab + 1, end == std::string_view::npos ? end : end - tab - 1);
                                // The first row with an id wins; a later one is only noted.
                                if (!dictionary->Add(line.substr(0, idEnd), cell))
                                    problem = "repeats an earlier text id";
                            }
                        }
                        if (problem) built.skipped.emplace_back(number, problem);
                        return true;
                    });
        built.dictionary = std::move(dictionary);
        return built;
    }

    // The rows of a table whose lines all end in LF, read as the general way above reads them in a
    // single pass that meets each TAB and LF once (sixty-four bytes at a time where it can): the
    // table is read whole on a part's first load.
    void AddRowsOfLfTable(std::size_t column, LocalizationDictionary::Table& dictionary,
                          std::vector<std::pair<int, const char*>>& skipped) const
    {
        const char* const begin = text.data();
        const char* const end = begin + text.size();
        const char* lineStart = begin;
        const char* idEnd = nullptr;     // the line's first TAB
        const char* cellStart = nullptr; // past its column-th TAB
        const char* cellEnd = nullptr;   // its (column + 1)-th TAB
        std::size_t tabs = 0;
        int number = 1;
        bool header = true;
        // Counts the TABs of the current line and keeps the three that matter. With column 1 the
        // first TAB both ends the id and opens the cell.
        auto tab = [&](const char* at)
        {
            ++tabs;
            if (tabs == 1) idEnd = at;
            if (tabs == column) cellStart = at + 1;
            if (tabs == column + 1) cellEnd = at;
        };
        // Judges the finished line, then resets the state for the next. `at` is the LF or the end
        // of the text.
        auto lineEnd = [&](const char* at)
        {
            // The order of the test matters: an empty line fails the first half, so blank lines
            // ahead of the header do not use up the header flag.
            if (at > lineStart && !std::exchange(header, false))
            {
                const char* problem = nullptr;
                // A line without TABs leaves idEnd null and falls to the next branch, as zero TABs
                // are fewer than any column. Add is therefore reached only with idEnd and
                // cellStart set.
                if (idEnd == lineStart)
                    problem = "has no text id";
                else if (tabs < column)
                    problem = "has no text for the language in use";
                else if (!dictionary.Add(
                             std::string_view(lineStart, static_cast<std::size_t>(idEnd - lineStart)),
                             std::string_view(
                                 cellStart, static_cast<std::size_t>((cellEnd ? cellEnd : at) - cellStart))))
                    problem = "repeats an earlier text id";
                if (problem) skipped.emplace_back(number, problem);
            }
            // Counted for empty lines and the header too, so the numbers agree with those of
            // ForEachLine.
            ++number;
            lineStart = at + 1;
            idEnd = cellStart = cellEnd = nullptr;
            tabs = 0;
        };
        const char* p = begin;
#if defined(__SSE2__)
        const __m128i tabByte = _mm_set1_epi8('\t');
        const __m128i lfByte = _mm_set1_epi8('\n');
        // Sixty-four bytes a step, as four masks joined: a row is over a hundred bytes with three
        // stops in it, so most sixteen-byte steps would find none, and their tests are what a
        // processor mispredicts.
        for (; end - p >= 64; p += 64)
        {
            // One bit for each of the 64 bytes: bit k stands for p + k. The byte at offset 3 of
            // part 2 sets bit 35.
            std::uint64_t tabsHere = 0;
            std::uint64_t lfsHere = 0;
            for (int part = 0; part < 4; ++part)
            {
                const __m128i chunk = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + 16 * part));
                tabsHere |= static_cast<std::uint64_t>(
                                static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(chunk, tabByte))))
                            << (16 * part);
                lfsHere |= static_cast<std::uint64_t>(
                               static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(chunk, lfByte))))
                           << (16 * part);
            }
            // Goes through the set bits from the lowest up, clearing one each time. Text order is
            // essential here, because `tab` and `lineEnd` change the same line state. Bits 2 and 4
            // set, for instance, are met as 2, then 4.
            for (std::uint64_t stops = tabsHere | lfsHere; stops != 0; stops &= stops - 1)
            {
                const int at = std::countr_zero(stops);
                if (lfsHere >> at & 1u)
                    lineEnd(p + at);
                else
                    tab(p + at);
            }
        }
        // Takes what the wide loop left, at most three such chunks. Of 100 bytes, 64 go above, 32
        // here and 4 to the loop below.
        for (; end - p >= 16; p += 16)
        {
            const __m128i chunk = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
            const unsigned tabsHere =
                static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(chunk, tabByte)));
            const unsigned lfsHere = static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(chunk, lfByte)));
            for (unsigned stops = tabsHere | lfsHere; stops != 0; stops &= stops - 1)
            {
                const int at = std::countr_zero(stops);
                if (lfsHere >> at & 1u)
                    lineEnd(p + at);
                else
                    tab(p + at);
            }
        }
#endif
        for (; p != end; ++p)
            if (*p == '\n')
                lineEnd(p);
            else if (*p == '\t')
                tab(p);
        // Closes a last line without LF. After a final LF lineStart equals `end`, so nothing is
        // added.
        lineEnd(end);
    }
};

} // namespace

// The slot count is a power of two, so a mask can replace the modulo when probing: 100 expected
// rows give 128 slots. `rows` is only an estimate, as Add grows the slots when needed.
LocalizationDictionary::Table::Table(std::shared_ptr<const void> textOwner, std::size_t rows)
    : textOwner_(std::move(textOwner))
{
    entries_.reserve(rows);
    std::size_t slots = 8;
    while (slots < rows)
        slots *= 2;
    // Zero marks a free slot; a taken one holds the entry's index plus one.
    slots_.assign(slots, 0);
}

// Probes from the hashed slot onwards, wrapping at the end, until it meets the same id or a free
// slot. Answers false for an id already present and leaves the earlier text in place.
bool LocalizationDictionary::Table::Add(std::string_view id, std::string_view text)
{
    // With 8 slots the fifth entry makes 10 > 8 and doubles them to 16. The free slots are also
    // what ends the probing for an unknown id.
    if ((entries_.size() + 1) * 2 > slots_.size()) Grow(); // half the slots stay free
    // Taken after Grow, which changes the slot count.
    const std::size_t mask = slots_.size() - 1;
    for (std::size_t slot = Engine::TextHash(id) & mask;; slot = (slot + 1) & mask)
    {
        std::uint32_t& taken = slots_[slot];
        if (taken == 0)
        {
            entries_.emplace_back(id, text);
            // The size after the append is the new entry's index plus one.
            taken = static_cast<std::uint32_t>(entries_.size());
            return true;
        }
        if (entries_[taken - 1].first == id) return false;
    }
}

// Only the slots are laid out anew; the entries keep their order and index. Their ids are known to
// differ, so each just needs the next free slot.
void LocalizationDictionary::Table::Grow()
{
    slots_.assign(slots_.size() * 2, 0);
    const std::size_t mask = slots_.size() - 1;
    for (std::size_t i = 0; i < entries_.size(); ++i)
    {
        std::size_t slot = Engine::TextHash(entries_[i].first) & mask;
        while (slots_[slot] != 0)
            slot = (slot + 1) & mask;
        slots_[slot] = static_cast<std::uint32_t>(i + 1);
    }
}

// Follows the same probe path as Add, so a free slot proves that the id is absent. The pointer
// leads into the entries and would not survive an Add that moves them.
const LocalizationDictionary::Entry* LocalizationDictionary::Table::Find(std::string_view id) const
{
    const std::size_t mask = slots_.size() - 1;
    for (std::size_t slot = Engine::TextHash(id) & mask;; slot = (slot + 1) & mask)
    {
        const std::uint32_t taken = slots_[slot];
        if (taken == 0) return nullptr;
        if (entries_[taken - 1].first == id) return &entries_[taken - 1];
    }
}

const std::vector<LocalizationDictionary::Entry>& LocalizationDictionary::entries() const
{
    // Lets a dictionary without a table answer with a reference that stays valid.
    static const std::vector<Entry> none;
    return table_ ? table_->entries() : none;
}

LocalizationDictionary::const_iterator LocalizationDictionary::find(std::string_view id) const
{
    if (!table_) return end();
    const Entry* found = table_->Find(id);
    // The entry's offset in the vector turns the pointer into an iterator.
    return found ? begin() + (found - table_->entries().data()) : end();
}

std::string LocalizationManager::GetLanguageId(SystemLanguage code)
{
    for (const auto& [id, language] : kLanguages)
        if (language == code) return id;
    // No listed name equals this one, so a language outside the list ends at BuildDictionary's
    // default column unless the header has such a cell.
    return "Eng";
}

SystemLanguage LocalizationManager::GetSystemLanguage(std::string_view languageId)
{
    for (const auto& [id, language] : kLanguages)
        if (languageId == id) return language;
    // A header name outside the list counts as English.
    return SystemLanguage::English;
}

std::vector<LocalizationManager::Line> LocalizationManager::SplitLines(std::string_view text)
{
    std::vector<Line> lines;
    lines.reserve(text.size() / 64 + 1); // a table's rows are mostly longer: it seldom grows
    ForEachLine(text, HasCr(text),
                [&lines](int number, std::string_view line)
                {
                    lines.push_back({number, line});
                    return true;
                });
    return lines;
}

void LocalizationManager::Awake()
{
    // -1 stands for no stored choice. The platform's language is then used but not stored, so it
    // is asked for again next time until SetLanguage stores one.
    int code = Engine::LocalStore::Get().GetInt(kLanguageKey, -1);
    if (code == -1) code = static_cast<int>(world().Service<Engine::Application>().GetSystemLanguage());
    currentLanguage_ = static_cast<SystemLanguage>(code);
    BuildDictionary();
}

void LocalizationManager::BuildDictionary()
{
    // Cleared first, so that an early return leaves no texts of the previous language behind;
    // lookups then give back the ids.
    localizationDictionary = {};
    languages.clear();
    const Engine::TextAsset* asset = localizationTextAsset.Get();
    if (!asset)
    {
        Engine::Log::Error("LocalizationManager on '{0}' has no localisation table", gameObject().name());
        return;
    }
    SplitTable& table = asset->Derived<SplitTable>();
    // Done once for an asset; later builds find the header already read.
    if (!table.split) table.Split(asset->view(), asset->owner());
    if (table.empty)
    {
        Engine::Log::Warning("The localisation table '{0}' is empty", localizationTextAsset.path());
        return;
    }
    // Only a warning: the build goes on with no languages and column 1, where a row with a TAB can
    // still supply its text.
    if (!table.headerHasTab)
        Engine::Log::Warning("The localisation table '{0}' names no language on its header line {1}",
                             localizationTextAsset.path(), table.headerNumber);
    languages = table.languages;

    // Column 1, the first language, stays in use when the header lacks the current one. For
    // "French" in English, French the match is at i = 1 and gives column 2, past the id.
    std::size_t column = 1;
    const std::string current = GetLanguageId(currentLanguage_);
    for (std::size_t i = 0; i < languages.size(); ++i)
        if (languages[i] == current)
        {
            column = i + 1;
            break;
        }

    const SplitTable::Column& built = table.ColumnAt(column);
    // The notes are kept with the column, so they are logged on each build, even when the
    // dictionary itself is reused.
    for (const auto& [line, problem] : built.skipped)
        Engine::Log::Warning("The localisation table '{0}', line {1}, {2}; the row is skipped",
                             localizationTextAsset.path(), line, problem);
    localizationDictionary = LocalizationDictionary(built.dictionary);
}

std::string LocalizationManager::GetLocalizedString(const std::string& stringId) const
{
    auto found = localizationDictionary.find(stringId);
    if (found != localizationDictionary.end()) return std::string(found->second);
    Engine::Log::Warning("The localisation table has no text '{0}'", stringId);
    // A missing text shows up as its id instead of an empty string.
    return stringId;
}

void LocalizationManager::SetLanguage(SystemLanguage targetLanguage)
{
    currentLanguage_ = targetLanguage;
    Engine::LocalStore::Get().SetInt(kLanguageKey, static_cast<int>(targetLanguage));
    // Rebuilt before the event is raised, so a listener that fetches its text again gets the new
    // language.
    BuildDictionary();
    OnLocalizationChanged.Raise();
}

void LocalizationManager::GetNextLanguage(bool nextForward)
{
    const int n = static_cast<int>(languages.size());
    if (n == 0)
    {
        Engine::Log::Warning("The localisation table names no language to switch to");
        return;
    }
    const int i = GetCurrentLanguageIndex();
    // Wraps at both ends. Adding n keeps the backward step from going negative: with three
    // languages, 0 goes back to (0 + 3 - 1) % 3 = 2.
    const int j = nextForward ? (i + 1) % n : (i + n - 1) % n;
    SetLanguage(GetSystemLanguage(languages[static_cast<std::size_t>(j)]));
}

int LocalizationManager::GetCurrentLanguageIndex() const
{
    for (std::size_t i = 0; i < languages.size(); ++i)
        if (GetSystemLanguage(languages[i]) == currentLanguage_) return static_cast<int>(i);
    // A language the table lacks counts as the first one, in line with the default column of
    // BuildDictionary.
    return 0;
}

TOKIS_COMPONENT(LocalizationManager, "LocalizationManager", 0);
