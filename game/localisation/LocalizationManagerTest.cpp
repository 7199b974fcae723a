/*
 * Checks the localisation manager and the label component that follows it by running them in a
 * small engine world with an in-memory store and a table written as a string. Constructing a
 * LanguageWorld wakes a manager, so the dictionary is already built when a test makes its first
 * check. From there tests switch language through the manager and observe the texts, the saved
 * number, the change event and the captured warnings. One test rebuilds each dictionary and its
 * warnings by a simple cell split and compares the two. Warning counts are exact in places, so an
 * extra failed lookup can change a later expectation.
 */
#include "game/localisation/LocalizationManager.h"

#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/platform/Application.h"
#include "engine/platform/LocalStore.h"
#include "engine/platform/MemoryLocalStore.h"
#include "engine/ui/Text.h"
#include "game/localisation/LocalizedText.h"

#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <unordered_map>

namespace
{

using Engine::SystemLanguage;

// A manager over `table` on a device in `device`, woken, with `saved` under "language" if not -1.
struct LanguageWorld
{
    // A `saved` of -1 means no key is written, so -1 itself cannot be tried as a saved value.
    LanguageWorld(std::string table, SystemLanguage device = SystemLanguage::English, int saved = -1)
        : asset(std::move(table))
    {
        // The store, the saved number and the device language must all be in place before the
        // object is activated, because waking reads them to choose the language.
        Engine::LocalStore::Set(&store);
        if (saved != -1) store.SetInt("language", saved);
        world.Service<Engine::Application>().SetSystemLanguage(device);
        Engine::GameObject* o = world.CreateObject("Localisation");
        // Kept inactive while the component is added and given its table; otherwise it would wake
        // with no table to build from.
        o->SetActive(false);
        manager = o->AddComponent<LocalizationManager>();
        manager->localizationTextAsset = Engine::AssetRef<Engine::TextAsset>(&asset);
        o->SetActive(true);
    }
    // Quits while the store is still installed, then clears the static pointer, since the store is
    // a member and is gone right after this body.
    ~LanguageWorld()
    {
        world.Quit();
        Engine::LocalStore::Set(nullptr);
    }
    // Members are destroyed in reverse order, so the world goes before the asset and the store
    // that its components use. Keep `world` declared after both.
    Engine::MemoryLocalStore store;
    Engine::TextAsset asset;
    Engine::World world;
    LocalizationManager* manager = nullptr;
};

constexpr const char* kTable = "Id\tEnglish\tFrench\nHELLO\tHello\tBonjour\nBYE\tBye\tAu revoir\n";

TEST(LocalizationManager, LineEndingsAndHeaderRules)
{
    struct Case
    {
        const char* name;
        const char* table;
        std::vector<std::string> languages;
        std::string hello;
    };
    // The device is English throughout, so "Hello" is found by column name, even as the second
    // column. In the last case the whole header is ignored for want of a TAB, leaving no names,
    // yet the first cell after the id is still read.
    const Case cases[] = {
        {"LF", kTable, {"English", "French"}, "Hello"},
        {"CR LF", "Id\tEnglish\tFrench\r\nHELLO\tHello\tBonjour\r\n", {"English", "French"}, "Hello"},
        {"CR", "Id\tEnglish\tFrench\rHELLO\tHello\tBonjour\r", {"English", "French"}, "Hello"},
        {"empty lines skipped", "\n\nId\tEnglish\n\n\nHELLO\tHello\n\n", {"English"}, "Hello"},
        {"the first header cell is ignored",
         "Key\tFrench\tEnglish\nHELLO\tBonjour\tHello",
         {"French", "English"},
         "Hello"},
        {"cells as they stand", "Id\tEnglish\nHELLO\t Hello \n", {"English"}, " Hello "},
        {"a header without a TAB names no language", "Id English\nHELLO\tHello\n", {}, "Hello"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        LanguageWorld w(c.table);
        EXPECT_EQ(w.manager->languages, c.languages);
        EXPECT_EQ(w.manager->GetLocalizedString("HELLO"), c.hello);
    }
}

TEST(LocalizationManager, BadRowsAreSkippedWithTheirLineAndAMissingIdAnswersItself)
{
    // Declared before the world because the rows are skipped, and warned of, while the world's
    // constructor runs.
    Engine::LogCapture log;
    LanguageWorld w("Id\tEnglish\tFrench\r\n"
                    "   \r\n" // line 2: spaces only, no text cell
                    "HELLO\tHello\tBonjour\r\n"
                    "HELLO\tAgain\tEncore\r\n" // line 4: repeated
                    "\tNo id\tSans id\r\n"     // line 5: no id
                    "SHORT\tShort\r\n",        // line 6: fine for English
                    SystemLanguage::French);
    EXPECT_EQ(w.manager->GetLocalizedString("HELLO"), "Bonjour");
    EXPECT_EQ(w.manager->GetLocalizedString("SHORT"), "SHORT");
    EXPECT_EQ(w.manager->GetLocalizedString("NOPE"), "NOPE");
    EXPECT_TRUE(log.Contains(Engine::LogKind::Warning, "line 2"));
    EXPECT_TRUE(log.Contains(Engine::LogKind::Warning, "line 4"));
    EXPECT_TRUE(log.Contains(Engine::LogKind::Warning, "line 5"));
    EXPECT_TRUE(log.Contains(Engine::LogKind::Warning, "line 6"));
    // Only the first HELLO row gets in. SHORT has two cells, and French needs a third.
    EXPECT_EQ(w.manager->localizationDictionary.size(), 1u);
}

TEST(LocalizationManager, ColumnChoiceAndWhatIsStored)
{
    struct Case
    {
        const char* name;
        SystemLanguage device;
        int saved;
        std::string hello;
    };
    // A saved value is the language's enum number, 10 for English, not a column index. Dutch and
    // German both end at the first column, since no header cell carries the name looked for.
    const Case cases[] = {
        {"device French, nothing saved", SystemLanguage::French, -1, "Bonjour"},
        {"saved English beats device French", SystemLanguage::French, 10, "Hello"},
        {"a device language outside the twelve: the first column", SystemLanguage::Dutch, -1, "Hello"},
        {"a known language the table lacks: the first column", SystemLanguage::German, -1, "Hello"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        LanguageWorld w(kTable, c.device, c.saved);
        EXPECT_EQ(w.manager->GetLocalizedString("HELLO"), c.hello);
        // The key exists only where the case put it there, so waking from the device's language or
        // falling back to a column must not write it.
        EXPECT_EQ(w.store.HasKey("language"), c.saved != -1);
    }
}

TEST(LocalizationManager, CyclingWrapsAndSavesEachSwitch)
{
    // French is column index 1, so the steps go to German (2), wrap to English (0), then wrap back
    // to German (2). What is saved is the enum number, 15 or 10, not that index.
    LanguageWorld w("Id\tEnglish\tFrench\tGerman\nHELLO\tHello\tBonjour\tHallo\n", SystemLanguage::French);
    int changes = 0;
    // Added after waking, so only the three switches are counted.
    w.manager->OnLocalizationChanged.Add([&] { ++changes; });
    w.manager->GetNextLanguage(true);
    EXPECT_EQ(w.manager->CurrentLanguage(), SystemLanguage::German);
    EXPECT_EQ(w.store.GetInt("language", -1), 15);
    w.manager->GetNextLanguage(true);
    EXPECT_EQ(w.manager->GetLocalizedString("HELLO"), "Hello");
    EXPECT_EQ(w.store.GetInt("language", -1), 10);
    w.manager->GetNextLanguage(false); // back from the first: the last
    EXPECT_EQ(w.manager->GetLocalizedString("HELLO"), "Hallo");
    EXPECT_EQ(changes, 3);

    LanguageWorld unknown(kTable, SystemLanguage::Dutch);
    // A language without a column reports index 0, so stepping forward lands on index 1, French.
    EXPECT_EQ(unknown.manager->GetCurrentLanguageIndex(), 0);
    unknown.manager->GetNextLanguage(true); // from the first column: the second
    EXPECT_EQ(unknown.manager->CurrentLanguage(), SystemLanguage::French);

    LanguageWorld none("Id\nHELLO\tHello\n");
    none.manager->GetNextLanguage(true); // no language: nothing, no crash
    EXPECT_FALSE(none.store.HasKey("language"));
}

// Every part scene has its own manager over the one table asset: each later manager shares the
// split table, reads the same texts, is warned of the same skipped rows, and follows its own switch.
TEST(LocalizationManager, ManagersOfOneTableShareItsReadingAndEachSwitchesAlone)
{
    Engine::LogCapture log;
    LanguageWorld w("Id\tEnglish\tFrench\nHELLO\tHello\tBonjour\nSHORT\tShort\nHELLO\tAgain\tEncore\n");
    // Uses the same asset object on purpose: the readings are kept with the asset, so a second
    // LanguageWorld, holding its own, would share nothing.
    auto second = [&]
    {
        Engine::GameObject* o = w.world.CreateObject("Localisation 2");
        o->SetActive(false);
        auto* manager = o->AddComponent<LocalizationManager>();
        manager->localizationTextAsset = Engine::AssetRef<Engine::TextAsset>(&w.asset);
        o->SetActive(true);
        return manager;
    };
    LocalizationManager* other = second();
    EXPECT_EQ(other->languages, w.manager->languages);
    EXPECT_EQ(other->GetLocalizedString("SHORT"), "Short");
    // Compares the addresses of the entries, not their texts; they are equal only when both
    // dictionaries look into the same table.
    EXPECT_EQ(&*other->localizationDictionary.find("HELLO"),
              &*w.manager->localizationDictionary.find("HELLO"));
    EXPECT_EQ(log.Count(Engine::LogKind::Warning), 2); // line 4 repeated, warned by both

    other->SetLanguage(SystemLanguage::French);
    EXPECT_EQ(other->GetLocalizedString("HELLO"), "Bonjour");
    EXPECT_EQ(other->GetLocalizedString("SHORT"), "SHORT");
    EXPECT_EQ(w.manager->GetLocalizedString("HELLO"), "Hello");
    EXPECT_EQ(log.Count(Engine::LogKind::Warning), 5); // lines 3 and 4 for French, and no 'SHORT'
    other->SetLanguage(SystemLanguage::English);
    EXPECT_EQ(other->GetLocalizedString("SHORT"), "Short");
    EXPECT_EQ(log.Count(Engine::LogKind::Warning), 6); // line 4 again

    // A third manager, woken in French from the save, reads the French column already split.
    LocalizationManager* third =
        (w.store.SetInt("language", static_cast<int>(SystemLanguage::French)), second());
    EXPECT_EQ(third->GetLocalizedString("HELLO"), "Bonjour");
}

// The dictionary of each language and the rows it skips (the warnings, in order) against a plain
// split of every row at every TAB, over the shipped table and odd tables with LF and CR endings.
TEST(LocalizationManager, DictionaryMatchesAPlainSplitOfEachRow)
{
    const char* source = std::getenv("TOKIS_SOURCE_DIR");
    ASSERT_NE(source, nullptr) << "ctest sets TOKIS_SOURCE_DIR";
    // Binary mode keeps any CR in the file as it is, so line endings reach the splitter unchanged.
    std::ifstream in(std::filesystem::path(source) / "content/Resources/Localisation/Localisation.tsv",
                     std::ios::binary);
    const std::string shipped((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // A file that failed to open reads as empty, and comparing nothing with nothing would pass.
    ASSERT_FALSE(shipped.empty());
    const std::string tables[] = {
        shipped,
        kTable,
        "Id\tEnglish\tFrench\r\n   \r\nA\tx\ty\tz\r\n\tq\r\nB\r\nA\t1\t2",
        "Id\tEnglish\tFrench\nA\t\t\nB\tb\n\t\n",
        "\n\nId\tEnglish\tFrench\n   \n\nA\tx\ty\tz\n\tq\nB\nA\t1\t2\nC\t\tc\nA",
        "Id\tEnglish\tFrench\nA\ta\tb\nA_row_longer_than_sixteen_bytes\twith a text "
        "longer than sixteen bytes\tand its French text\n\t\t\nZ\tz",
        []
        {
            // TABs and LFs at every place of a sixty-four-byte step, rows without a text among them.
            std::string table = "Id\tEnglish\tFrench\n";
            // Each row's English text is one byte longer than the last, which keeps shifting where
            // TABs and LFs fall. Row 4 has no French cell, while row 7 has an empty one, which
            // counts as a text. Every thirteenth id, from 0, comes again as a bare id, reported as
            // lacking a text rather than as repeated.
            for (int n = 0; n < 140; ++n)
            {
                table += "R" + std::to_string(n) + "\t" + std::string(static_cast<std::size_t>(n), 'e');
                if (n % 9 != 4) table += "\t" + std::string(static_cast<std::size_t>(n % 7), 'f');
                table += "\n";
                if (n % 13 == 0) table += "R" + std::to_string(n) + "\n";
            }
            return table + "Last\tx";
        }()};
    for (const std::string& table : tables)
        for (SystemLanguage language :
             {SystemLanguage::English, SystemLanguage::French, SystemLanguage::German})
        {
            SCOPED_TRACE(table.substr(0, 40));
            Engine::LogCapture log;
            LanguageWorld w(table, language);
            // Cell 0 is the id, so languages[1] is cell 2. The default of 1 mirrors the fallback
            // to the first column, which German takes in tables without it.
            std::size_t column = 1;
            for (std::size_t i = 0; i < w.manager->languages.size(); ++i)
                if (w.manager->languages[i] == LocalizationManager::GetLanguageId(language)) column = i + 1;
            std::unordered_map<std::string, std::string> expected;
            std::vector<std::string> expectedWarnings;
            // Lines come from the manager's own splitter, so only the cell split is independent
            // here. Index 0 is the header.
            const auto lines = LocalizationManager::SplitLines(table);
            for (std::size_t i = 1; i < lines.size(); ++i)
            {
                // Starts with one empty cell, so a line with two TABs always gives three cells,
                // empty ones included.
                std::vector<std::string> cells(1);
                for (char ch : lines[i].text)
                    if (ch == '\t')
                        cells.emplace_back();
                    else
                        cells.back() += ch;
                // The order matters, because try_emplace also inserts: it is reached only by rows
                // with an id and a text, so a row lacking either never claims its id. A repeated
                // id leaves the first text in place.
                const char* problem = cells[0].empty()         ? "has no text id"
                                      : cells.size() <= column ? "has no text for the language in use"
                                      : !expected.try_emplace(cells[0], cells[column]).second
                                          ? "repeats an earlier text id"
                                          : nullptr;
                if (problem)
                    expectedWarnings.push_back("The localisation table '', line " +
                                               std::to_string(lines[i].number) + ", " + problem +
                                               "; the row is skipped");
            }
            // Wording, order and number must all match, so no lookup that could warn may be added
            // to this loop.
            EXPECT_EQ(log.Texts(Engine::LogKind::Warning), expectedWarnings);
            using Map = std::unordered_map<std::string, std::string>;
            const Map built(w.manager->localizationDictionary.begin(),
                            w.manager->localizationDictionary.end());
            EXPECT_EQ(built, expected);
        }
}

// A manager's dictionary may be held past its table asset (a part's manager torn down after the
// asset was destroyed): its ids and texts are its own.
TEST(LocalizationManager, DictionaryOutlivesItsTableAsset)
{
    LocalizationDictionary kept;
    {
        std::string table = "Id\tEnglish\n";
        for (int i = 0; i < 100; ++i)
            table += "A_LONG_TEXT_ID_NUMBER_" + std::to_string(i) +
                     "\tA text long enough to be stored apart " + std::to_string(i) + "\n";
        LanguageWorld w(table);
        // Copies a share of the table, which in turn keeps the text its entries view; that share
        // alone must carry the checks after the brace.
        kept = w.manager->localizationDictionary; // the world and its table asset go at the brace
    }
    ASSERT_EQ(kept.size(), 100u);
    for (int i = 0; i < 100; ++i)
    {
        // The temporary key may go after this statement, as the iterator points into the kept
        // entries and not at the key.
        auto found = kept.find("A_LONG_TEXT_ID_NUMBER_" + std::to_string(i));
        ASSERT_NE(found, kept.end()) << i;
        EXPECT_EQ(found->second, "A text long enough to be stored apart " + std::to_string(i));
    }
    EXPECT_EQ(kept.find("A_LONG_TEXT_ID_NUMBER_100"), kept.end());
}

// Ids are the header's column names, not the enum's. Dutch gives "Eng", which differs from the
// column name "English", and an unknown name is read as English.
TEST(LocalizationManager, LanguageIdsAndCodes)
{
    EXPECT_EQ(LocalizationManager::GetLanguageId(SystemLanguage::Portuguese), "Brazilian Portuguese");
    EXPECT_EQ(LocalizationManager::GetLanguageId(SystemLanguage::ChineseTraditional), "Chinese Traditional");
    EXPECT_EQ(LocalizationManager::GetLanguageId(SystemLanguage::Dutch), "Eng");
    EXPECT_EQ(LocalizationManager::GetSystemLanguage("Thai"), SystemLanguage::Thai);
    EXPECT_EQ(LocalizationManager::GetSystemLanguage("Klingon"), SystemLanguage::English);
}

TEST(LocalizedText, FollowsSwitchesAndLetsGoWhenDestroyed)
{
    LanguageWorld w(kTable);
    Engine::GameObject* o = w.world.CreateObject("Label");
    auto* label = o->AddComponent<Engine::Text>();
    auto* localized = o->AddComponent<LocalizedText>();
    localized->localizationId = "BYE";
    localized->localizationManager = w.manager;
    w.world.Frame(1.0 / 64);
    EXPECT_EQ(label->text(), "Bye");
    // No frame runs between the switch and the check, so the label must change within SetLanguage
    // itself.
    w.manager->SetLanguage(SystemLanguage::French);
    EXPECT_EQ(label->text(), "Au revoir");
    // The frame after Destroy comes before the last switch, which then announces to whatever is
    // still listening; a label still subscribed would be called after its end.
    w.world.Destroy(o);
    w.world.Frame(1.0 / 64);
    w.manager->SetLanguage(SystemLanguage::English); // reaches nothing destroyed
}

} // namespace
