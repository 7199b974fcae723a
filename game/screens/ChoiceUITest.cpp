/*
 * Plays a three-puzzle part through ChoiceUI and checks how buttons are built, picked and removed,
 * and when an ad answer counts. ChoiceRig wires real managers, puzzles and a container to a fake
 * ads facade. A test calls ToIdle to get buttons, then Tap to click one by its index in the list,
 * and the fake delivers ad answers when the test asks for them. A pick empties the UI's list at
 * once, so tests that look at the buttons afterwards copy the handles first.
 */
#include "game/screens/ChoiceUI.h"

#include "engine/anim/Animator.h"
#include "engine/core/Log.h"
#include "engine/di/DiContainer.h"
#include "engine/platform/Haptics.h"
#include "engine/platform/RecordingHapticsDevice.h"
#include "engine/testing/TestContent.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "game/core/HapticManager.h"
#include "game/gameplay/ChoicePartManager.h"
#include "game/gameplay/PuzzleFixture.h"
#include "game/progression/ProgressionFixture.h"
#include "game/screens/ChoiceButton.h"
#include "game/services/testing/FakeRewardedAds.h"

#include <gtest/gtest.h>

namespace
{

using Gameplay::ChoicePuzzleState;
using Gameplay::Testing::RunUntil;

// The parameter names must match the strings ChoiceUI sends: Pressed and Exit are fired as
// triggers, Shake is set as a bool.
constexpr const char* kController = R"({"type": "Engine.AnimatorController", "fields": {
    "parameters": [{"name": "Pressed", "type": 0}, {"name": "Exit", "type": 0}, {"name": "Shake", "type": 1}],
    "states": [{"name": "Idle"}]}})";

// The button template as the part scenes author it: background and option images, a hidden
// video icon, an animator with the three parameters.
nlohmann::ordered_json ButtonTemplate()
{
    // The component fields refer to other entries by id: buttonImage is the child image 8,
    // choiceButton the root's own image 3, and rewardedVideoIcon the inactive object 9.
    // GameUI.ChoiceButton sits on the root because BuildButtons looks for it there.
    return nlohmann::ordered_json::parse(R"({"objects": [{"id": 1, "name": "ChoiceButton", "components": [
        {"id": 2, "type": "Engine.RectTransform"},
        {"id": 3, "type": "Engine.Image", "fields": {"sprite": "ui_option_button"}},
        {"id": 4, "type": "Engine.Button"},
        {"id": 5, "type": "Engine.Animator", "fields": {"controller": "Resources/UI/Choice.asset"}},
        {"id": 6, "type": "GameUI.ChoiceButton", "fields": {"buttonImage": 8, "choiceButton": 3,
            "buttonBackground": "ui_option_button", "buttonGoldenBackground": "ui_option_button_gold",
            "rewardedVideoIcon": 9}}],
      "children": [
        {"id": 7, "name": "Option", "components": [{"type": "Engine.RectTransform"}, {"id": 8, "type": "Engine.Image"}]},
        {"id": 9, "name": "VideoIcon", "active": false, "components": [{"type": "Engine.RectTransform"}]}]}]})");
}

// A part of three puzzles, each with a correct plain option, a correct premium second and a wrong
// third, played through a ChoiceUI that the container injected; the ads facade is a double.
struct ChoiceRig
{
    ChoiceRig() : content(w.world), container(w.world, nullptr, "part"), buttonTemplate(ButtonTemplate())
    {
        content.Write("Resources/UI/Choice.asset", kController);
        Engine::World& world = w.world;
        Engine::GameObject* root = world.CreateObject("Part");
        // The tree stays inactive while the managers, puzzles and screen are put together, and is
        // activated as the constructor's last step, when the fields they need are filled.
        root->SetActive(false);
        level = std::make_unique<Gameplay::Testing::LevelRig>(world, root);
        level->manager->progressManager = w.manager;
        level->manager->partData = &w.manager->GetPartData(1);
        haptics = world.CreateObject("Haptics", root)->AddComponent<Utility::HapticManager>();
        haptics->playerAccount = w.account;
        manager = world.CreateObject("Flow", root)->AddComponent<Gameplay::ChoicePartManager>();
        for (int i = 0; i < 3; ++i)
        {
            auto built = Gameplay::Testing::BuildPuzzle(
                world, "Puzzle" + std::to_string(i),
                {{"OPT_BTN_Plain", true}, {"OPT_BTN_Premium", true}, {"OPT_BTN_Wrong", false}}, 0.25, root);
            // Index 1 is the premium option in all three puzzles; the tests rely on it when they
            // tap or expect the golden look.
            built.puzzle->options[1].isPremium = true;
            built.puzzle->levelManager = level->manager;
            built.puzzle->Inject();
            manager->currentActPuzzles.push_back(built.puzzle);
        }
        manager->levelManager = level->manager;
        manager->progressionManager = w.manager;
        manager->playerAccount = w.account;
        manager->partData = &w.manager->GetPartData(1);
        w.manager->SetCurrentPart(w.manager->GetPartData(1));

        // These bindings must precede the AddComponent call below, which fills ChoiceUI's injected
        // fields from the container. The haptic manager is bound for the buttons that the
        // container creates later.
        container.BindInstance<Utility::HapticManager>(haptics);
        container.BindInstance<Gameplay::ChoicePartManager>(manager);
        container.BindInstance<Backend::IRewardedAds>(ads);
        Engine::GameObject* screen = world.CreateObject("ChoiceScreen", root);
        buttons = world.CreateObject("Buttons", screen);
        ui = container.AddComponent<GameUI::ChoiceUI>(screen);
        ui->choiceButtonTemplate = Engine::AssetRef<Engine::TemplateAsset>(&buttonTemplate);
        ui->buttonContainer = buttons;
        root->SetActive(true);
    }
    // The destructor's body runs before the members are destroyed, so the world quits while the
    // ads double, the template and the container that its components point to still exist.
    ~ChoiceRig() { w.world.Quit(); }

    Gameplay::ChoicePuzzle* Puzzle() const { return manager->CurrentPuzzle(); }
    // Runs until the current puzzle idles and its buttons have started.
    void ToIdle()
    {
        // A negative result means that the puzzle never reached idle, and fails the test here. The
        // null check is needed because there may be no current puzzle yet.
        ASSERT_GE(RunUntil(w.world, [&]
                           { return Puzzle() && Puzzle()->ChoicePuzzleState() == ChoicePuzzleState::idle; }),
                  0);
        w.world.Frame(Engine::Testing::kFrame);
    }
    // A tap on button `i` of the list, through the UI button's click.
    void Tap(std::size_t i) { ui->buttonTemplateInstances.at(i).Get()->button->onClick.Raise(); }
    // The number of haptic pulses recorded so far, read from the recording device of this rig's
    // world.
    std::size_t Pulses() { return Engine::Haptics::For(w.world).recording()->records().size(); }

    // Must stay the first member: content and container are built from its world, and members are
    // initialised in the order of their declaration, not of the initialiser list.
    Progression::Testing::ProgressionWorld w{{{2, 1}}};
    Engine::Testing::TestContent content;
    Engine::DI::DiContainer container;
    // The UI's template reference is made from this object's address, so it has to live in the rig
    // and not in the constructor.
    Engine::TemplateAsset buttonTemplate;
    std::unique_ptr<Gameplay::Testing::LevelRig> level;
    Utility::HapticManager* haptics = nullptr;
    Gameplay::ChoicePartManager* manager = nullptr;
    Backend::Testing::FakeRewardedAds ads;
    Engine::GameObject* buttons = nullptr;
    GameUI::ChoiceUI* ui = nullptr;
};

TEST(ChoiceUI, AnIdlePuzzleShowsOneButtonPerOptionInOrderWithTheGoldenPremium)
{
    ChoiceRig r;
    // Building waits for the idle state, so constructing the rig alone gives no buttons.
    EXPECT_TRUE(r.ui->buttonTemplateInstances.empty());
    r.ToIdle();
    ASSERT_EQ(r.ui->buttonTemplateInstances.size(), 3u);
    // Counting the container's children as well as the list catches a stray copy that was
    // instantiated but not listed.
    ASSERT_EQ(r.buttons->childCount(), 3u);
    const char* backgrounds[] = {"ui_option_button", "ui_option_button_gold", "ui_option_button"};
    for (std::size_t i = 0; i < 3; ++i)
    {
        SCOPED_TRACE(i);
        GameUI::ChoiceButton* button = r.ui->buttonTemplateInstances[i].Get();
        EXPECT_EQ(&button->gameObject(), r.buttons->child(i));
        // Compares addresses, not contents: SelectChoiceOption finds the picked button by the same
        // identity.
        EXPECT_EQ(button->ChoiceOptionData(), &r.Puzzle()->Options()[i]);
        EXPECT_EQ(button->buttonImage.Get()->sprite(), r.Puzzle()->Options()[i].optionButtonSprite);
        EXPECT_EQ(button->choiceButton.Get()->sprite(), backgrounds[i]);
        EXPECT_EQ(button->rewardedVideoIcon.Get()->activeSelf(), i == 1);
        EXPECT_TRUE(button->Interactable());
        // Shows that the container injected the new button, since nothing in the template supplies
        // this manager.
        EXPECT_TRUE(button->hapticManager.Alive());
    }
}

TEST(ChoiceUI, APlainTapPicksAtOnceAnimatesEveryButtonAndTheyGoAfterOneAndAHalfSeconds)
{
    ChoiceRig r;
    r.ToIdle();
    Gameplay::ChoicePuzzle* puzzle = r.Puzzle();
    // A copy of the handles, because the pick clears the UI's own list while the buttons live on
    // for 1.5 s.
    auto list = r.ui->buttonTemplateInstances;
    // Starts them all shaking, so that the pick's clearing of Shake can be told from a value that
    // was false all along.
    for (auto& b : list)
        b.Get()->gameObject().GetComponent<Engine::Animator>()->SetBool("Shake", true);
    int states = 0;
    puzzle->OnPuzzleStateUpdate.Add([&](ChoicePuzzleState) { ++states; });
    // Index 2 is the wrong option: an incorrect pick also takes the puzzle to its outcome.
    r.Tap(2);
    EXPECT_EQ(puzzle->ChoicePuzzleState(), ChoicePuzzleState::outcome);
    EXPECT_EQ(puzzle->ChoiceOption(), &puzzle->Options()[2]);
    EXPECT_EQ(states, 1);
    EXPECT_TRUE(r.ui->buttonTemplateInstances.empty());
    EXPECT_EQ(r.Pulses(), 1u);
    for (std::size_t i = 0; i < 3; ++i)
    {
        SCOPED_TRACE(i);
        auto* animator = list[i].Get()->gameObject().GetComponent<Engine::Animator>();
        EXPECT_EQ(animator->GetBool("Shake"), i == 2); // the picked one is pressed, not un-shaken
        EXPECT_FALSE(list[i].Get()->Interactable());
    }
    // Gone 1.5 s (96 frames) later, not before.
    for (int f = 0; f < 95; ++f)
        r.w.world.Frame(Engine::Testing::kFrame);
    // 95 of the 96 frames have passed, about 1.48 s, so the buttons must still be there.
    EXPECT_TRUE(list[0].Alive());
    // Two more frames make 97, one past the 96 of the delay, so the check does not hang on the
    // exact frame of removal.
    r.w.world.Frame(Engine::Testing::kFrame);
    r.w.world.Frame(Engine::Testing::kFrame);
    for (auto& b : list)
        EXPECT_FALSE(b.Alive());
}

// Premium answers: what the puzzle does after a tap on the premium option and the answers given.
TEST(ChoiceUI, APremiumTapPicksOnlyOnATrueAnswerAndAtMostOnce)
{
    struct Case
    {
        const char* name;
        std::vector<bool> answers; // given in turn to the one request
        ChoicePuzzleState state;
    };
    const Case cases[] = {
        {"true", {true}, ChoicePuzzleState::outcome},
        {"false", {false}, ChoicePuzzleState::idle},
        {"no answer", {}, ChoicePuzzleState::idle},
        {"true then false", {true, false}, ChoicePuzzleState::outcome},
        {"true twice", {true, true}, ChoicePuzzleState::outcome},
    };
    // Each case gets a new rig, so no pick, request or answer carries over from the case before.
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        ChoiceRig r;
        r.ToIdle();
        Gameplay::ChoicePuzzle* puzzle = r.Puzzle();
        int outcomes = 0;
        // Counts arrivals at the outcome. The final state alone could not tell one pick from two
        // in the "true twice" case.
        puzzle->OnPuzzleStateUpdate.Add([&](ChoicePuzzleState s)
                                        { outcomes += s == ChoicePuzzleState::outcome; });
        Engine::LogCapture log;
        r.Tap(1);
        // The tap opens a single request; the answers below all go to it.
        ASSERT_EQ(r.ads.requests.size(), 1u);
        EXPECT_EQ(r.ads.requests[0].placement, "Premium Choice");
        EXPECT_EQ(r.ui->buttonTemplateInstances.size(), 3u); // not locked while the request is open
        EXPECT_TRUE(r.ui->buttonTemplateInstances[0].Get()->Interactable());
        for (bool answer : c.answers)
            r.ads.Answer(answer);
        EXPECT_EQ(puzzle->ChoicePuzzleState(), c.state);
        EXPECT_EQ(outcomes, c.state == ChoicePuzzleState::outcome ? 1 : 0);
        if (c.state == ChoicePuzzleState::outcome)
        {
            EXPECT_EQ(puzzle->ChoiceOption(), &puzzle->Options()[1]);
        }
        else
        {
            r.Tap(0); // a plain option can still be tapped
            // The pick succeeds only if the false or absent answer left the puzzle idle and its
            // buttons listed.
            EXPECT_EQ(puzzle->ChoiceOption(), &puzzle->Options()[0]);
        }
        EXPECT_EQ(log.Count(Engine::LogKind::Error), 0);
    }
}

// A true answer after the puzzle moved on: same puzzle in its outcome, the next in its intro,
// after the part's last puzzle, and after the choice screen itself is gone.
TEST(ChoiceUI, ALateTrueAnswerPicksNothing)
{
    enum class When
    {
        sameOutcome,
        nextIntro,
        afterLast,
        screenGone
    };
    for (When when : {When::sameOutcome, When::nextIntro, When::afterLast, When::screenGone})
    {
        SCOPED_TRACE(static_cast<int>(when));
        ChoiceRig r;
        r.ToIdle();
        Gameplay::ChoicePuzzle* first = r.Puzzle();
        // The premium tap leaves its request open, and the plain tap then makes the real pick. The
        // answer given further down is late in all four cases.
        r.Tap(1);
        r.Tap(0);
        ASSERT_EQ(first->ChoicePuzzleState(), ChoicePuzzleState::outcome);
        if (when == When::nextIntro)
        {
            // Stops as soon as the current puzzle is no longer the first, before the new one has
            // been run on to idle.
            ASSERT_GE(RunUntil(r.w.world, [&] { return r.Puzzle() != first; }), 0);
        }
        if (when == When::afterLast)
        {
            // Puzzles 1 and 2 remain after the first; each is brought to idle and given a plain
            // pick, after which the part has no current puzzle.
            for (int p = 1; p < 3; ++p)
            {
                r.ToIdle();
                r.Tap(0);
            }
            ASSERT_GE(RunUntil(r.w.world, [&] { return r.Puzzle() == nullptr; }), 0);
        }
        if (when == When::screenGone)
        {
            r.w.world.Destroy(&r.ui->gameObject());
            // A frame is run so that the destruction has taken effect before the answer arrives;
            // the callback then finds its handle to the screen empty.
            r.w.world.Frame(Engine::Testing::kFrame);
        }
        Gameplay::ChoicePuzzle* current = r.Puzzle();
        // The state is taken just before the answer and compared just after, so a change can only
        // come from the answer. After the last puzzle there is no current one, and none merely
        // fills the value.
        const auto state = current ? current->ChoicePuzzleState() : ChoicePuzzleState::none;
        r.ads.Answer(true);
        // The first puzzle must keep its plain option 0 and not switch to the premium option 1
        // that the answer was for.
        EXPECT_EQ(first->ChoiceOption(), &first->Options()[0]);
        if (current)
        {
            EXPECT_EQ(current->ChoicePuzzleState(), state);
        }
    }
}

TEST(ChoiceUI, TheCountdownsShakeAndForcedPickUseTheSameButtons)
{
    ChoiceRig r;
    r.ToIdle();
    // Copied before the forced pick empties the UI's list, so the old buttons can still be
    // inspected at the end.
    auto list = r.ui->buttonTemplateInstances;
    r.ui->StartShakeAnimationOnTimerCountDown();
    for (auto& b : list)
        EXPECT_TRUE(b.Get()->gameObject().GetComponent<Engine::Animator>()->GetBool("Shake"));
    r.ui->HideChoiceUI();
    EXPECT_FALSE(list[0].Get()->gameObject().activeSelf());
    r.ui->ShowChoiceUI();
    EXPECT_TRUE(list[0].Get()->gameObject().activeSelf());
    r.ui->SelectIncorrectOptionOnFinishTimer(r.Puzzle()->Options()[1]); // premium, yet no ad
    EXPECT_TRUE(r.ads.requests.empty());
    EXPECT_EQ(r.Puzzle()->ChoiceOption(), &r.Puzzle()->Options()[1]);
    // Button 0 was not picked, so its shake was cleared. The picked button 1 would still report
    // true, as its branch sends Pressed instead.
    EXPECT_FALSE(list[0].Get()->gameObject().GetComponent<Engine::Animator>()->GetBool("Shake"));
    EXPECT_TRUE(r.ui->buttonTemplateInstances.empty());
    // The list is empty by now, so the call has nothing to walk. The old button still exists
    // within its 1.5 s delay, which is why its Shake value can be read.
    r.ui->StartShakeAnimationOnTimerCountDown(); // touches no old button
    EXPECT_FALSE(list[0].Get()->gameObject().GetComponent<Engine::Animator>()->GetBool("Shake"));
}

} // namespace
