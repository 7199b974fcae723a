// The game in a window under Xvfb (tests/CMakeLists.txt starts it through xvfb-run): the first
// part played on the simulated clock, its pixels compared with the layout's own rectangles (with a
// tolerance, so a font change does not break them), clicks sent through SDL's event queue, and a
// close of the window.

#include "app/tokis/HeadlessPlayer.h"
#include "app/tokis/WindowRun.h"
#include "engine/anim/PlayableDirector.h"
#include "engine/anim/TimelineAsset.h"
#include "engine/audio/AudioSource.h"
#include "engine/audio/AudioSystem.h"
#include "engine/core/World.h"
#include "engine/data/Resources.h"
#include "engine/data/SceneManager.h"
#include "engine/di/ApplicationContext.h"
#include "engine/platform/Application.h"
#include "engine/platform/LocalStore.h"
#include "engine/platform/SqliteLocalStore.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "game/core/GameSceneManager.h"
#include "game/core/LoadingScreen.h"
#include "game/gameplay/ChoicePartManager.h"
#include "game/gameplay/ChoicePuzzle.h"
#include "game/gameplay/LevelManager.h"
#include "game/localisation/LocalizationManager.h"
#include "game/progression/PlayerAccount.h"
#include "game/progression/ProgressionManager.h"
#include "game/screens/ChoiceButton.h"
#include "game/screens/ChoiceUI.h"
#include "game/screens/NoInternetPopup.h"
#include "sdk/StandIns.h"
#include "sdk/max/MaxSdk.h"
#include "sdk/max/MaxSdkCallbacks.h"
#include "sdk/max/MaxStandIn.h"

#include <SDL.h>
#include <SDL_image.h>
#include <cmath>
#include <filesystem>
#include <functional>
#include <gtest/gtest.h>
#include <memory>
#include <optional>

namespace
{

// Length of a simulated turn. FramesUntil uses it to turn a time limit into a number of turns, so
// the limits do not depend on how fast the machine is.
constexpr double kStep = 1.0 / 60;

constexpr int kTolerance = 6; // window pixels around a layout rectangle that text may reach

// All three channels must be above 235, so 0xececec passes and 0xebebeb does not. A dimmed button
// fails this, which the ad test uses.
bool IsWhite(unsigned rgb) // an unpainted option button's flat colour
{
    return ((rgb >> 16) & 0xff) > 235 && ((rgb >> 8) & 0xff) > 235 && (rgb & 0xff) > 235;
}

// A looser limit than IsWhite, so softened glyph edges above 150 count as well. Pure white passes
// both.
bool IsText(unsigned rgb) // the labels and captions are light on dark
{
    return ((rgb >> 16) & 0xff) > 150 && ((rgb >> 8) & 0xff) > 150 && (rgb & 0xff) > 150;
}

// Bounding box and number of the pixels added. An empty box starts with its edges turned inside
// out, so the first Add sets all four. The edges are inclusive: adding (3, 5) and (7, 4) gives
// left 3, right 7, top 4, bottom 5 and a count of 2.
struct Box
{
    int left = 1 << 30, top = 1 << 30, right = -1, bottom = -1, count = 0;
    void Add(int x, int y)
    {
        left = std::min(left, x);
        right = std::max(right, x);
        top = std::min(top, y);
        bottom = std::max(bottom, y);
        ++count;
    }
};

// Runs the shipped game in a window on a simulated clock. Each test opens a part, advances with
// Frame or FramesUntil, and then compares drawn pixels with layout rectangles or sends SDL events.
// Nothing moves between calls to Frame, so a test can redraw and measure the same state
// repeatedly.
class WindowPlayTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The process id and the test's name make the folder unique, so tests running in parallel
        // do not share a preferences database.
        dataDir = std::filesystem::path(::testing::TempDir()) /
                  ("window-" + std::to_string(::getpid()) + "-" +
                   ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::remove_all(dataDir);
        store.emplace(dataDir / "prefs.db");
        // The store is in place before the world is created and the game starts, so saved state is
        // read from this test's own database.
        Engine::LocalStore::Set(&*store);
        world = std::make_unique<Engine::World>();
        world->Service<Engine::Application>().SetPersistentDataPath(dataDir);
        world->Service<Engine::Resources>().SetContentRoot(TOKIS_CONTENT_DIR);
        options.window = true;
        // A real window with the headless clock: frames are drawn, but time advances by simulated
        // steps.
        options.headlessClock = true;
        run = std::make_unique<WindowRun>(*world, options, TOKIS_CONTENT_DIR);
        std::string error;
        // The window is opened before the context and the start scene, so their first frame can
        // already be drawn.
        ASSERT_TRUE(run->Open(error)) << error;
        ASSERT_TRUE(Engine::DI::StartApplicationContext(*world, "Context/ApplicationContext.template", error))
            << error;
        world->Service<Engine::SceneManager>().LoadStartScene();
        // One turn carries the start scene in before the test body begins.
        Frame();
    }
    void TearDown() override
    {
        // The world may already be gone, since the closing test releases it itself. Quitting comes
        // while the store is still set, so anything saved on quit reaches the database. The window
        // run goes before the world it refers to, and the store is closed only after it has been
        // detached.
        if (world) world->Quit();
        run.reset();
        world.reset();
        Engine::LocalStore::Set(nullptr);
        store.reset();
        std::error_code ec;
        // The form taking an error code does not throw, so a folder that cannot be removed does
        // not fail the test.
        std::filesystem::remove_all(dataDir, ec);
    }

    // Only asks for the load. The scene arrives over the following turns, so callers wait with
    // FramesUntil before looking for a puzzle.
    void OpenFirstPart()
    {
        auto* scenes = world->FindFirstActive<GameUI::GameSceneManager>();
        auto* progression = world->FindFirstActive<Progression::ProgressionManager>();
        ASSERT_TRUE(scenes && progression);
        scenes->LoadPart(progression->GetPartData(0), 0);
    }

    // One turn of the runner's loop in a window; false once the platform was asked to quit.
    bool Frame()
    {
        Engine::Application& app = world->Service<Engine::Application>();
        // Queued SDL events are taken in here, so a click or a close pushed just before this turn
        // takes effect within it.
        double step = run->BeginFrame();
        // Focus and pause changes are passed on before the world's frame, so that frame can act on
        // them.
        for (const auto& n : app.TakePending())
            n.kind == Engine::AppNotification::Kind::Focus ? world->QueueFocus(n.value)
                                                           : world->QueuePause(n.value);
        // A quit ends the turn before the world advances or anything is drawn, and makes
        // FramesUntil give up as well.
        if (app.QuitRequested()) return false;
        world->Frame(step);
        // The player acts after the frame, on the state it produced.
        if (player) player->Tick(*world);
        run->EndFrame();
        Engine::AudioSystem::For(*world).ClearPlayed();
        return true;
    }

    // Frames until `done` holds (true) or `seconds` pass (false).
    bool FramesUntil(const std::function<bool()>& done, double seconds)
    {
        // The condition is tried before each turn, so one that already holds costs no frame, and
        // once more after the last turn, so a change made by that turn still counts. A limit of 2
        // s allows about 120 turns.
        for (int i = 0; i < static_cast<int>(seconds / kStep); ++i)
        {
            if (done()) return true;
            if (!Frame()) return false;
        }
        return done();
    }

    // Null while there is no manager, no current puzzle, or a puzzle in another state. Tests
    // therefore use it both as a wait condition and to get the puzzle.
    Gameplay::ChoicePuzzle* IdlePuzzle() const
    {
        auto* manager = world->FindFirstActive<Gameplay::ChoicePartManager>();
        Gameplay::ChoicePuzzle* p = manager ? manager->CurrentPuzzle() : nullptr;
        return p && p->ChoicePuzzleState() == Gameplay::ChoicePuzzleState::idle ? p : nullptr;
    }

    // The text pixels of what is drawn now, inside `screenRect` grown by `grow` window pixels.
    Box TextIn(Engine::Rect screenRect, int grow)
    {
        run->Draw(); // the presented frame is gone: draw the same state again to read it
        Engine::Rect w = run->window().ToWindow(screenRect);
        Box box;
        // The search area is clamped to the window, since pixels outside it cannot be read. A
        // rectangle from 10 to 110 grown by 40 is searched from 0 up to, but not including, 150 in
        // a window at least that wide.
        int x0 = std::max(0, static_cast<int>(w.x) - grow), y0 = std::max(0, static_cast<int>(w.y) - grow);
        int x1 = std::min(run->window().width(), static_cast<int>(w.x + w.width) + grow);
        int y1 = std::min(run->window().height(), static_cast<int>(w.y + w.height) + grow);
        for (int y = y0; y < y1; ++y)
            for (int x = x0; x < x1; x += 1)
                if (IsText(run->window().ReadPixel(x, y))) box.Add(x, y);
        return box;
    }

    unsigned PixelAt(Engine::Vec2 screenPoint)
    {
        // Redraws first for the same reason as TextIn.
        run->Draw();
        Engine::Vec2 w = run->window().ToWindow(screenPoint);
        return run->window().ReadPixel(static_cast<int>(w.x), static_cast<int>(w.y));
    }

    // Goes through SDL's own queue, so the runner's event handling is tested too. Press and
    // release each get a turn, so the game sees them in separate frames. What the click causes may
    // need one more turn, which the tests run themselves.
    void Click(Engine::Vec2 screenPoint)
    {
        Engine::Vec2 w = run->window().ToWindow(screenPoint);
        for (Uint32 type : {SDL_MOUSEBUTTONDOWN, SDL_MOUSEBUTTONUP})
        {
            SDL_Event e{};
            e.type = type;
            e.button.button = SDL_BUTTON_LEFT;
            e.button.state = type == SDL_MOUSEBUTTONDOWN ? SDL_PRESSED : SDL_RELEASED;
            e.button.clicks = 1;
            e.button.x = static_cast<int>(w.x);
            e.button.y = static_cast<int>(w.y);
            // SDL_PushEvent returns 1 when the event was queued, 0 when a filter dropped it and a
            // negative number on an error.
            ASSERT_EQ(SDL_PushEvent(&e), 1) << SDL_GetError();
            Frame();
        }
    }

    std::filesystem::path dataDir;
    // Optional, so a test can close the database and open it again from disk.
    std::optional<Engine::SqliteLocalStore> store;
    std::unique_ptr<Engine::World> world;
    RunnerOptions options;
    std::unique_ptr<WindowRun> run;
    // Empty unless a test wants the part played for it; Frame ticks it when it is set.
    std::optional<HeadlessPlayer> player;
};

TEST_F(WindowPlayTest, LoadingScreenShowsWhereItsLayoutPutsItDuringThePartLoad)
{
    OpenFirstPart();
    auto* loading = world->FindFirstActive<GameUI::LoadingScreen>();
    ASSERT_NE(loading, nullptr);
    Engine::GameObject* screen = loading->loadingScreen.Get();
    ASSERT_NE(screen, nullptr);
    // The loading screen does not have to be up at once; it gets 2 simulated seconds.
    ASSERT_TRUE(FramesUntil([&] { return screen->activeInHierarchy(); }, 2)) << "no loading screen";
    Frame();

    Engine::GameObject* label = screen->FindChild("Label");
    ASSERT_NE(label, nullptr);
    Engine::Rect rect = label->GetComponent<Engine::RectTransform>()->worldRect();
    // Searched 40 pixels around the rectangle, well beyond the tolerance of 6, so misplaced text
    // is found and fails the edge checks below instead of being cut off unseen.
    Box text = TextIn(rect, 40);
    ASSERT_GT(text.count, 50) << "no 'Loading...' drawn near its rectangle";
    Engine::Rect w = run->window().ToWindow(rect);
    EXPECT_GE(text.left, w.x - kTolerance);
    EXPECT_LE(text.right, w.x + w.width + kTolerance);
    EXPECT_GE(text.top, w.y - kTolerance);
    EXPECT_LE(text.bottom, w.y + w.height + kTolerance);
    // Centred, as the label's alignment says.
    EXPECT_NEAR((text.left + text.right) / 2.0, w.x + w.width / 2, kTolerance);
    EXPECT_NEAR((text.top + text.bottom) / 2.0, w.y + w.height / 2, kTolerance);
    // The backdrop covers the screen: a corner is its black, not the clear colour.
    EXPECT_EQ(PixelAt({20, 20}), 0x000000u);

    ASSERT_TRUE(FramesUntil([&] { return !screen->activeInHierarchy(); }, 10)) << "the loading screen stayed";
    // The same corner that was black under the backdrop shows the clear colour once the screen is
    // hidden.
    EXPECT_EQ(PixelAt({20, 20}), Engine::WindowPainter::kClearColor);
}

TEST_F(WindowPlayTest, CaptionOfTheFirstIdlePuzzleShowsInTheCaptionBand)
{
    OpenFirstPart();
    ASSERT_TRUE(FramesUntil([&] { return IdlePuzzle() != nullptr; }, 30)) << "the first puzzle never idled";
    // 18 turns of 1/60 s are 0.3 s, well inside the caption's time.
    for (int i = 0; i < 18; ++i) // into the idle's first caption line (0.1 s to 1 s)
        Frame();

    Engine::Rect band = run->painter().CaptionRect();
    // Not grown, so the centring below is measured from pixels inside the band alone.
    Box inside = TextIn(band, 0);
    ASSERT_GT(inside.count, 100) << "no caption text in the caption band";
    Engine::Rect w = run->window().ToWindow(band);
    EXPECT_NEAR((inside.left + inside.right) / 2.0, w.x + w.width / 2, kTolerance);
    EXPECT_NEAR((inside.top + inside.bottom) / 2.0, w.y + w.height / 2, kTolerance);
    // Nothing of it spills out of the band.
    Box around = TextIn(band, kTolerance * 3);
    // The second search covers 18 more pixels on each side, so a single text pixel outside the
    // band would raise its count above the first.
    EXPECT_EQ(around.count, inside.count);

    // The line reads as the log reads it, in the current language, not as its key.
    const Engine::Caption* caption = IdlePuzzle()->idle.Get()->CurrentCaption();
    ASSERT_NE(caption, nullptr);
    ASSERT_TRUE(caption->IsLocalised());
    auto* texts = world->FindFirstActive<LocalizationManager>();
    ASSERT_NE(texts, nullptr);
    EXPECT_EQ(run->CaptionText(*caption), texts->GetLocalizedString(caption->key));
    // Without this, a lookup that fell back to returning the key would satisfy the equality above.
    EXPECT_NE(run->CaptionText(*caption), caption->key);
    // Kept as a copy, because the same call gives the French line once the language is switched.
    const std::string english = run->CaptionText(*caption);
    texts->SetLanguage(Engine::SystemLanguage::French);
    EXPECT_EQ(run->CaptionText(*caption), texts->GetLocalizedString(caption->key));
    EXPECT_NE(run->CaptionText(*caption), english);
    texts->SetLanguage(Engine::SystemLanguage::English);
    // The picture goes into the data folder, which TearDown removes, so this checks just that it
    // can be written.
    EXPECT_TRUE(run->window().SavePng(dataDir / "idle.png"));

    // The part's music plays through the sound back end at the level the mixer gives its source.
    Engine::MixerOutput& sound = run->sound();
    ASSERT_TRUE(sound.open());
    // Stays at -1 when no channel plays the clip, which the assertion below tells apart from
    // channel 0.
    int music = -1;
    for (int i = 0; i < Engine::MixerOutput::kChannels; ++i)
        if (sound.channelClip(i) == "Departures") music = i;
    ASSERT_GE(music, 0) << "no channel plays the part's music";
    auto* musicSource = world->FindFirstActive<Engine::AudioSource>();
    ASSERT_NE(musicSource, nullptr);
    EXPECT_GT(sound.channelVolume(music), 0);
}

TEST_F(WindowPlayTest, ClickOnThePopupsOkHidesIt)
{
    OpenFirstPart();
    ASSERT_TRUE(FramesUntil([&] { return IdlePuzzle() != nullptr; }, 30));
    auto* popup = world->FindFirstActive<GameUI::NoInternetPopup>();
    ASSERT_EQ(popup, nullptr) << "the pop-up shows before it was asked for";
    // Inactive objects are not found by lookups: reach the pop-up through the application context.
    Engine::GameObject* popupObject = nullptr;
    // Stops at the first root that has the pop-up as a child; a null root is skipped.
    for (std::size_t i = 0; i < world->persistentScene().rootCount() && !popupObject; ++i)
        if (Engine::GameObject* root = world->persistentScene().root(i))
            popupObject = root->FindChild("NoInternetPopup");
    ASSERT_NE(popupObject, nullptr);
    popupObject->GetComponent<GameUI::NoInternetPopup>()->Show();
    Frame();
    ASSERT_TRUE(popupObject->activeInHierarchy());

    Engine::GameObject* ok = popupObject->FindChild("Panel")->FindChild("CloseButton");
    ASSERT_NE(ok, nullptr);
    Engine::Rect rect = ok->GetComponent<Engine::RectTransform>()->worldRect();
    Box label = TextIn(rect, 0);
    EXPECT_GT(label.count, 20) << "no 'OK' on the button";

    // 30 screen pixels outside the rectangle's corner on both axes, so hiding on just any click
    // would fail here.
    Click({rect.x - 30, rect.y - 30}); // beside the button: the pop-up stays
    EXPECT_TRUE(popupObject->activeInHierarchy());
    Click({rect.x + rect.width / 2, rect.y + rect.height / 2});
    // A further turn lets the button's action take effect before the pop-up is checked.
    Frame();
    EXPECT_FALSE(popupObject->activeInHierarchy());
}

TEST_F(WindowPlayTest, ClosingTheWindowSavesAndQuits)
{
    // From here on Frame lets this player choose the correct answers, so the part can be won
    // without clicks.
    player.emplace(PlayerStrategy::correct);
    OpenFirstPart();
    auto won = [&]
    {
        auto* level = world->FindFirstActive<Gameplay::LevelManager>();
        return level && level->PlayerWon();
    };
    ASSERT_TRUE(FramesUntil(won, 90)) << "the part was not won";
    Frame();

    SDL_Event close{};
    close.type = SDL_WINDOWEVENT;
    close.window.event = SDL_WINDOWEVENT_CLOSE;
    // As with a real close, the event names the window it is meant for.
    close.window.windowID = SDL_GetWindowID(run->window().window());
    ASSERT_EQ(SDL_PushEvent(&close), 1);
    // The turn that takes in the close returns false before the world's frame.
    EXPECT_FALSE(Frame()) << "the close did not ask to quit";
    // Shuts down in the same order as TearDown, which then finds everything empty. The store has
    // to be closed before the database is opened again, so that the check reads what is on disk
    // and not what the running game still holds.
    world->Quit();
    run.reset();
    world.reset();
    Engine::LocalStore::Set(nullptr);
    store.reset();

    Engine::SqliteLocalStore reopened(dataDir / "prefs.db");
    ASSERT_TRUE(reopened.HasKey(PlayerAccount::kSaveKey));
    // Part indices start at 0, so winning the first part moves the saved index from 0 to 1. The
    // search is plain text and expects no space after the colon.
    EXPECT_NE(reopened.GetString(PlayerAccount::kSaveKey).find("\"currentPartIndex\":1"), std::string::npos)
        << reopened.GetString(PlayerAccount::kSaveKey);
}

// The option buttons shown for the current puzzle, in display order.
std::vector<GameUI::ChoiceButton*> OptionButtons(Engine::World& world)
{
    // Skips handles whose button is gone, buttons without an option and buttons that are hidden.
    // The result is empty when no choice UI is active.
    std::vector<GameUI::ChoiceButton*> shown;
    if (auto* ui = world.FindFirstActive<GameUI::ChoiceUI>())
        for (const auto& handle : ui->buttonTemplateInstances)
            if (GameUI::ChoiceButton* b = handle.Get();
                b && b->ChoiceOptionData() && b->gameObject().activeInHierarchy())
                shown.push_back(b);
    return shown;
}

// The component's own object must have a RectTransform; the result is in screen pixels, ready for
// ToWindow.
Engine::Rect RectOf(const Engine::Component& c)
{
    return c.gameObject().GetComponent<Engine::RectTransform>()->worldRect();
}

TEST_F(WindowPlayTest, OptionButtonsShowWhereTheLayoutPutsThemAndAClickPicksTheOneUnderIt)
{
    OpenFirstPart();
    ASSERT_TRUE(FramesUntil([&] { return IdlePuzzle() != nullptr; }, 30)) << "the first puzzle never idled";
    for (int i = 0; i < 18; ++i)
        Frame();
    Gameplay::ChoicePuzzle* puzzle = IdlePuzzle();
    ASSERT_NE(puzzle, nullptr);
    std::vector<GameUI::ChoiceButton*> buttons = OptionButtons(*world);
    ASSERT_EQ(buttons.size(), puzzle->Options().size());
    // With at least two buttons, the last one clicked below differs from the first.
    ASSERT_GE(buttons.size(), 2u);

    // The screenshot as written, read back: each button's unpainted patch covers its layout rect.
    run->Draw();
    const std::filesystem::path shot = dataDir / "first-idle.png";
    ASSERT_TRUE(run->window().SavePng(shot));
    SDL_Surface* loaded = IMG_Load(shot.string().c_str());
    ASSERT_NE(loaded, nullptr) << IMG_GetError();
    // Converted to 32 bits per pixel with red, green and blue in the low 24 bits, so the reader
    // below can treat the pixels as Uint32. The conversion makes a new surface, so the loaded one
    // can be freed.
    SDL_Surface* image = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_RGB888, 0);
    SDL_FreeSurface(loaded);
    ASSERT_NE(image, nullptr);
    // The image is as wide as the window, so window coordinates index it directly.
    ASSERT_EQ(image->w, run->window().width());
    // The pitch is a row's length in bytes and may include padding, so it is divided by 4 to step
    // over rows instead of using the width. The mask drops the unused top byte.
    auto pixel = [image](int x, int y)
    { return static_cast<const Uint32*>(image->pixels)[y * (image->pitch / 4) + x] & 0xffffffu; };
    for (GameUI::ChoiceButton* button : buttons)
    {
        SCOPED_TRACE(button->ChoiceOptionData()->optionButtonSprite);
        Engine::Rect w = run->window().ToWindow(RectOf(*button));
        // One pixel more than the tolerance, so a patch that reaches too far is seen: starting 7
        // pixels early, it differs by more than the 6 allowed.
        const int grow = kTolerance + 1; // less than half the gap between buttons
        Box patch;
        for (int y = std::max(0, static_cast<int>(w.y) - grow);
             y < std::min(image->h, static_cast<int>(w.y + w.height) + grow); ++y)
            for (int x = std::max(0, static_cast<int>(w.x) - grow);
                 x < std::min(image->w, static_cast<int>(w.x + w.width) + grow); ++x)
                if (IsWhite(pixel(x, y))) patch.Add(x, y);
        ASSERT_GT(patch.count, 0) << "no button drawn near its rectangle";
        EXPECT_NEAR(patch.left, w.x, kTolerance);
        // The box's right edge is the last pixel covered, so one is added: a button from 10 with a
        // width of 100 covers 10 to 109 and ends at 110.
        EXPECT_NEAR(patch.right + 1, w.x + w.width, kTolerance);
        EXPECT_NEAR(patch.top, w.y, kTolerance);
        EXPECT_NEAR(patch.bottom + 1, w.y + w.height, kTolerance);
        // Mostly the patch, with the sprite's name in the middle.
        EXPECT_GT(patch.count, w.width * w.height * 0.6);
    }
    SDL_FreeSurface(image);

    // The last button, so a pick of the first by default would not pass.
    GameUI::ChoiceButton* picked = buttons.back();
    // Copied before the click, so the comparison does not depend on what the button holds
    // afterwards.
    const std::string sprite = picked->ChoiceOptionData()->optionButtonSprite;
    Engine::Rect rect = RectOf(*picked);
    Click({rect.x + rect.width / 2, rect.y + rect.height / 2});
    Frame();
    ASSERT_NE(puzzle->ChoiceOption(), nullptr) << "the click picked nothing";
    EXPECT_EQ(puzzle->ChoiceOption()->optionButtonSprite, sprite);
}

TEST_F(WindowPlayTest, FullScreenAdIsAModalPanelThatCountsDownThenHidesAndCallsBack)
{
    Sdk::StandIns::Install(*world);
    std::vector<std::string> hidden;
    // The callback refers to a local list but is registered on a static event, which is why the
    // callbacks are cleared at the end of the test.
    MaxSdkCallbacks::Interstitial::OnAdHiddenEvent.Add([&hidden](const std::string& unit, auto&)
                                                       { hidden.push_back(unit); });
    OpenFirstPart();
    ASSERT_TRUE(FramesUntil([&] { return IdlePuzzle() != nullptr; }, 30));
    Gameplay::ChoicePuzzle* puzzle = IdlePuzzle();
    // The SDK is started once the puzzle idles, so the ad comes up over a game that is waiting for
    // a click.
    MaxSdk::InitializeSdk();
    ASSERT_TRUE(FramesUntil([] { return Sdk::StandIns::Current()->max().initialized(); }, 2));
    MaxSdk::LoadInterstitial("window-test");
    // Loading is not immediate: the ad becomes ready over the following turns, and it is shown
    // only after that.
    ASSERT_TRUE(FramesUntil([] { return MaxSdk::IsInterstitialReady("window-test"); }, 2));
    MaxSdk::ShowInterstitial("window-test", "window test");
    Frame();
    ASSERT_TRUE(WindowRun::AdShowing());
    EXPECT_EQ(run->adLine(), "closes in 5 s");

    // The panel sits where its rect says, with its text; the game around it is dimmed.
    Engine::Rect panel = run->painter().ModalRect();
    Box text = TextIn(panel, 0);
    EXPECT_GT(text.count, 100) << "no text on the ad's panel";
    // Same comparison as for the caption band: 18 pixels more on each side must add no text.
    EXPECT_EQ(TextIn(panel, kTolerance * 3).count, text.count) << "the panel's text spills out";
    std::vector<GameUI::ChoiceButton*> buttons = OptionButtons(*world);
    ASSERT_FALSE(buttons.empty());
    Engine::Rect button = RectOf(*buttons.front());
    const Engine::Vec2 centre{button.x + button.width / 2, button.y + button.height / 2};
    // 8 screen pixels in from the corner on both axes. The same point is read during the ad and
    // after it, so only the dimming can change the result.
    const Engine::Vec2 edge{button.x + 8, button.y + 8}; // on the patch, clear of the name
    EXPECT_FALSE(IsWhite(PixelAt(edge))) << "the button is not dimmed under the ad";
    EXPECT_TRUE(run->window().SavePng(dataDir / "ad.png"));

    // A click meant for the game does nothing while the ad shows.
    Click(centre);
    Frame();
    EXPECT_EQ(puzzle->ChoiceOption(), nullptr) << "the click went through the ad";
    // The countdown is followed from 5 s to 2 s, and the hidden callback must not have come by
    // then.
    ASSERT_TRUE(FramesUntil([&] { return run->adLine() == "closes in 2 s"; }, 4)) << run->adLine();
    EXPECT_TRUE(hidden.empty());

    ASSERT_TRUE(FramesUntil([] { return !WindowRun::AdShowing(); }, 3)) << "the ad never hid";
    Frame();
    // Exactly one call, for the unit that was shown.
    EXPECT_EQ(hidden, std::vector<std::string>{"window-test"});
    EXPECT_TRUE(IsWhite(PixelAt(edge))) << "the panel stayed after the ad hid";
    // The same click as the one ignored during the ad. That it picks an option now shows that the
    // ad had blocked it, not a wrong position.
    Click(centre);
    Frame();
    EXPECT_NE(puzzle->ChoiceOption(), nullptr) << "the game's input stayed held after the ad";
    MaxSdkCallbacks::ClearAll();
}

} // namespace
