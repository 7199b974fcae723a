/*
 * Checks Application against a real temporary folder, real environment variables and captured log
 * output. The cases that depend on the environment set it through EnvironmentOverride before they
 * construct an Application, because the constructor reads the locale. The override's destructor
 * then restores the process-wide variables, so neither the next case nor the next test sees them.
 */
#include "engine/platform/Application.h"

#include "engine/core/Log.h"
#include "engine/platform/TestFolder.h"

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <gtest/gtest.h>
#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace Engine
{
namespace
{

namespace fs = std::filesystem;

// Sets or clears environment variables for one test and puts the old values back afterwards.
class EnvironmentOverride
{
public:
    // An absent value removes the variable, while an empty string sets it to empty; the tests rely
    // on that difference.
    void Set(const char* name, std::optional<std::string> value)
    {
        // Only the first Set of a name saves its old value. A second one would otherwise record
        // the test's own value and restore that.
        if (saved_.end() ==
            std::find_if(saved_.begin(), saved_.end(), [&](const auto& s) { return s.first == name; }))
        {
            const char* old = std::getenv(name);
            // getenv's pointer may not survive a later setenv, hence the copy into a string.
            saved_.emplace_back(name, old ? std::optional<std::string>(old) : std::nullopt);
        }
        Apply(name, value);
    }
    ~EnvironmentOverride()
    {
        for (const auto& [name, value] : saved_)
            Apply(name.c_str(), value);
    }

private:
    static void Apply(const char* name, const std::optional<std::string>& value)
    {
        // The final 1 lets setenv replace an existing value; with 0 a variable already set would
        // stay as it was.
        if (value)
            setenv(name, value->c_str(), 1);
        else
            unsetenv(name);
    }
    std::vector<std::pair<std::string, std::optional<std::string>>> saved_;
};

// Each case differs in which sources are present, and the expected folder shows which one won. The
// folder must be absent before the first call and present after it.
TEST(ApplicationTest, DataPathPrecedence)
{
    TestFolder folder;
    const std::string home = (folder / "home").string();
    const std::string xdg = (folder / "xdg").string();
    struct Case
    {
        const char* name;
        std::optional<std::string> option, xdgDataHome, homeVar;
        fs::path expected;
    };
    const Case cases[] = {
        {"the option wins", (folder / "opt" / "data").string(), xdg, home, folder / "opt" / "data"},
        {"then XDG_DATA_HOME", std::nullopt, xdg, home, folder / "xdg" / "tokis"},
        {"then HOME", std::nullopt, std::nullopt, home, folder / "home" / ".local" / "share" / "tokis"},
        {"an empty XDG_DATA_HOME is ignored", std::nullopt, "", home, folder / "home/.local/share/tokis"},
        {"a relative XDG_DATA_HOME is ignored", std::nullopt, "rel/xdg", home,
         folder / "home/.local/share/tokis"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        // Several cases expect the same folder under home, so what an earlier case created has to
        // go or the "nothing is created" check would fail.
        fs::remove_all(folder.Path());
        fs::create_directories(folder.Path());
        // Declared inside the loop, so the variables are restored at the end of each case.
        EnvironmentOverride env;
        env.Set("XDG_DATA_HOME", c.xdgDataHome);
        env.Set("HOME", c.homeVar);
        Application app;
        if (c.option) app.SetPersistentDataPath(*c.option);
        EXPECT_FALSE(fs::exists(c.expected)) << "nothing is created before first use";
        EXPECT_EQ(c.expected, app.PersistentDataPath());
        EXPECT_TRUE(fs::is_directory(c.expected)) << "created with its parents on first use";
    }
}

// A plain file stands where a parent folder is needed, which makes creation fail whatever rights
// the user running the test has.
TEST(ApplicationTest, UncreatableDataFolderIsLoggedAndThrows)
{
    TestFolder folder;
    // The temporary stream closes at the end of this statement, so the file exists before the path
    // is used.
    std::ofstream(folder / "file") << "x";
    Application app;
    app.SetPersistentDataPath(folder / "file" / "data");
    LogCapture log;
    EXPECT_THROW(app.PersistentDataPath(), fs::filesystem_error);
    // The log must name the full path that was asked for, not just report a failure.
    EXPECT_TRUE(log.Contains(LogKind::Error, (folder / "file" / "data").string()));
}

// Walks the locale variables from the strongest to the weakest, then checks that an explicit
// setting replaces the detected language.
TEST(ApplicationTest, SystemLanguageComesFromTheMessagesLocale)
{
    struct Case
    {
        const char* name;
        std::optional<std::string> lcAll, lcMessages, lang;
        SystemLanguage expected;
    };
    const Case cases[] = {
        {"LC_ALL first", "de_DE.UTF-8", "fr_FR", "es_ES", SystemLanguage::German},
        {"then LC_MESSAGES", std::nullopt, "fr_FR", "es_ES", SystemLanguage::French},
        {"then LANG", std::nullopt, std::nullopt, "es_ES", SystemLanguage::Spanish},
        {"empty values are unset", "", "", "ja_JP.UTF-8", SystemLanguage::Japanese},
        {"nothing set is the default locale", std::nullopt, std::nullopt, std::nullopt,
         SystemLanguage::English},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        EnvironmentOverride env;
        // All three are set or cleared in every case, so the locale of the machine running the
        // test cannot leak in.
        env.Set("LC_ALL", c.lcAll);
        env.Set("LC_MESSAGES", c.lcMessages);
        env.Set("LANG", c.lang);
        Application app;
        EXPECT_EQ(c.expected, app.GetSystemLanguage());
        app.SetSystemLanguage(SystemLanguage::Korean);
        EXPECT_EQ(SystemLanguage::Korean, app.GetSystemLanguage());
    }
}

TEST(ApplicationTest, ReachabilityDefaultsToLocalNetworkAndIsSettable)
{
    Application app;
    EXPECT_EQ(NetworkReachability::ReachableViaLocalAreaNetwork, app.InternetReachability());
    // The join orders the store before the read below, so the relaxed atomic is certain to show
    // the new value.
    std::thread([&] { app.SetReachability(NetworkReachability::NotReachable); }).join();
    EXPECT_EQ(NetworkReachability::NotReachable, app.InternetReachability());
    app.SetReachability(NetworkReachability::ReachableViaCarrierDataNetwork);
    // Compares the number itself, which pins the enumerator's value as well as its name.
    EXPECT_EQ(1, static_cast<int>(app.InternetReachability()));
}

TEST(ApplicationTest, NotificationsArriveInOrderOnceAndQuitIsAFlag)
{
    Application app;
    EXPECT_TRUE(app.TakePending().empty());
    app.NotifyFocus(false);
    app.NotifyPause(true);
    // Asked for between two notices to show that quitting takes no place in the queue: four
    // entries are expected, not five.
    app.RequestQuit();
    app.NotifyPause(false);
    app.NotifyFocus(true);
    const std::vector<AppNotification> expected = {
        {AppNotification::Focus, false},
        {AppNotification::Pause, true},
        {AppNotification::Pause, false},
        {AppNotification::Focus, true},
    };
    EXPECT_EQ(expected, app.TakePending());
    EXPECT_TRUE(app.TakePending().empty()) << "handed over once";
    EXPECT_TRUE(app.QuitRequested());
    // A new instance starts without the request, so the flag belongs to the object and not to the
    // process.
    EXPECT_FALSE(Application().QuitRequested());
}

TEST(ApplicationTest, OpenUrlRecordsAndLogsTheAddressVerbatim)
{
    Application app;
    LogCapture log;
    // Full of characters a shell would act on; the text has to come through unchanged in both the
    // record and the log.
    const std::string hostile = "https://example.test/?q=1;touch /tmp/opened $(id) `id` | cat";
    app.OpenUrl("https://example.test/privacy");
    app.OpenUrl(hostile);
    // The extra parentheses keep the commas in the braces from splitting the macro's arguments.
    EXPECT_EQ((std::vector<std::string>{"https://example.test/privacy", hostile}), app.OpenedUrls());
    EXPECT_EQ((std::vector<std::string>{"OpenURL: https://example.test/privacy", "OpenURL: " + hostile}),
              log.Texts(LogKind::Info));
}

} // namespace
} // namespace Engine
