/*
 * Tests the shared click sequence of the screen buttons and the haptics, sound and language
 * buttons built on it. ButtonRig supplies a world with real managers over a memory store, a
 * recording haptics device and a container that injects them. A test makes a button, runs a frame
 * so that Start subscribes to the UI button, then raises the click by hand and checks pulses,
 * saved data and what is shown. Frame counts matter throughout, because pulses closer than 0.1 s
 * are dropped.
 */
#include "game/screens/ButtonBase.h"

#include "engine/core/Log.h"
#include "engine/data/AssetRef.h"
#include "engine/data/TextAsset.h"
#include "engine/di/DiContainer.h"
#include "engine/platform/Haptics.h"
#include "engine/platform/RecordingHapticsDevice.h"
#include "engine/testing/FrameTrace.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "game/audio/AudioTesting.h"
#include "game/audio/GameAudioManager.h"
#include "game/core/HapticManager.h"
#include "game/localisation/LocalizationManager.h"
#include "game/progression/ProgressionFixture.h"
#include "game/screens/ButtonHaptic.h"
#include "game/screens/ButtonLanguage.h"
#include "game/screens/ButtonSound.h"
#include "game/screens/UtilityButton.h"

#include <functional>
#include <gtest/gtest.h>

namespace
{

using Engine::Testing::kFrame;

// Counts its own actions; each is written to a shared trace with the pulses seen so far.
class ProbeButton : public GameUI::ButtonBase
{
public:
    // Points at a vector owned by the test; while null, actions are counted but not traced.
    std::vector<std::string>* trace = nullptr;
    int actions = 0;

protected:
    void ButtonClickedActions() override
    {
        ++actions;
        // The pulse count is read at the moment of the action, which lets a test prove that the
        // haptic came before it.
        if (trace)
            trace->push_back("action after " +
                             std::to_string(Engine::Haptics::For(world()).recording()->records().size()) +
                             " pulses");
    }
};

// The managers a screen's buttons are injected from, over a memory store: the account, the
// haptics gate, the sound switch and the localisation table (English, French).
struct ButtonRig
{
    // Members are initialised in declaration order, so w exists before the container takes its
    // world. The table's header row names the languages and each later row holds a key and its
    // texts, separated by tabs.
    ButtonRig() : container(w.world, nullptr, "screen"), table("Id\tEnglish\tFrench\nHELLO\tHello\tBonjour\n")
    {
        Engine::GameObject* managers = w.world.CreateObject("Managers");
        // The managers are added to an inactive object so that they wake only at SetActive(true),
        // once their account, mixer and table have been assigned.
        managers->SetActive(false);
        haptics = managers->AddComponent<Utility::HapticManager>();
        haptics->playerAccount = w.account;
        sound = managers->AddComponent<GameAudioManager>();
        sound->playerAccount = w.account;
        sound->audioMixer = mixer;
        language = managers->AddComponent<LocalizationManager>();
        language->localizationTextAsset = Engine::AssetRef<Engine::TextAsset>(&table);
        managers->SetActive(true);
        container.BindInstance<Utility::HapticManager>(haptics);
        container.BindInstance<GameAudioManager>(sound);
        container.BindInstance<PlayerAccount>(w.account);
        container.BindInstance<LocalizationManager>(language);
        Frames(16); // past the first 0.1 s, when no haptic plays
    }
    // Quits the world in the destructor's body, while the container, mixer and table that its
    // components refer to still exist.
    ~ButtonRig() { w.world.Quit(); }

    // T on a new object with its UI button, injected, started.
    template <class T> T* Make(const std::string& name)
    {
        // The UI button goes on first because the object is active: T's Awake runs as it is added
        // and looks for that button. Start waits for the next frame, so callers run one before
        // clicking.
        Engine::GameObject* o = w.world.CreateObject(name);
        o->AddComponent<Engine::Button>();
        T* button = container.AddComponent<T>(o);
        return button;
    }
    void Frames(int n)
    {
        for (int i = 0; i < n; ++i)
            w.world.Frame(kFrame);
    }
    // Raises the UI button's event directly, with no pointer input. It needs the cached button
    // from Awake, and the subscription from Start for the click to have an effect.
    static void Click(GameUI::ButtonBase* b) { b->button->onClick.Raise(); }
    std::size_t Pulses() { return Engine::Haptics::For(w.world).recording()->records().size(); }

    Progression::Testing::ProgressionWorld w;
    std::shared_ptr<Engine::AudioMixer> mixer = GameAudio::Testing::MakeGameMixer();
    Engine::DI::DiContainer container;
    Engine::TextAsset table;
    Utility::HapticManager* haptics = nullptr;
    GameAudioManager* sound = nullptr;
    LocalizationManager* language = nullptr;
};

TEST(ButtonBase, AClickPulsesThenActsThenTellsItsListenersInOrder)
{
    ButtonRig r;
    std::vector<std::string> trace;
    auto* b = r.Make<ProbeButton>("Probe");
    b->trace = &trace;
    b->OnButtonClicked.Add([&](GameUI::ButtonBase* clicked)
                           { trace.push_back(clicked == b ? "first" : "?"); });
    b->OnButtonClicked.Add([&](GameUI::ButtonBase*) { trace.push_back("second"); });
    r.Frames(1);
    ButtonRig::Click(b);
    // "1 pulses" inside the action's row shows that the haptic had already been recorded when the
    // action ran; the listeners then follow in the order they were added.
    EXPECT_EQ(trace, (std::vector<std::string>{"action after 1 pulses", "first", "second"}));
    const Engine::HapticRecord& pulse = Engine::Haptics::For(r.w.world).recording()->records().at(0);
    EXPECT_FLOAT_EQ(pulse.intensity, 0.1f);
    EXPECT_FLOAT_EQ(pulse.sharpness, 0.35f);

    // Two clicks within 0.1 s: two actions, one pulse.
    r.Frames(16);
    ButtonRig::Click(b);
    // A frame is 1/64 s, so three frames are about 0.047 s, inside the 0.1 s gap, while the 16
    // frames before the first click are 0.25 s and clear it. The totals become 1 + 2 = 3 actions
    // but 1 + 1 = 2 pulses.
    r.Frames(3);
    ButtonRig::Click(b);
    EXPECT_EQ(b->actions, 3);
    EXPECT_EQ(r.Pulses(), 2u);

    b->SetButtonHapticEnabled(false);
    // Waiting out the gap again means that the missing pulse can only come from the button's own
    // switch.
    r.Frames(16);
    ButtonRig::Click(b);
    EXPECT_EQ(r.Pulses(), 2u);
    EXPECT_EQ(b->actions, 4);
}

TEST(ButtonBase, AUtilityButtonWithNoListenerOnlyPulses)
{
    ButtonRig r;
    auto* b = r.Make<GameUI::UtilityButton>("Utility");
    r.Frames(1);
    ButtonRig::Click(b);
    EXPECT_EQ(r.Pulses(), 1u);
}

TEST(ButtonBase, InteractableIsSafeBeforeTheCreationStep)
{
    ButtonRig r;
    Engine::GameObject* o = r.w.world.CreateObject("Inactive");
    o->SetActive(false);
    auto* ui = o->AddComponent<Engine::Button>();
    auto* b = r.container.AddComponent<ProbeButton>(o); // not woken: its object is inactive
    EXPECT_EQ(b->button, nullptr);
    // With the cache still null, the answer comes from searching the object, and SetInteractable
    // below reaches the same UI button that way.
    EXPECT_TRUE(b->Interactable());
    b->SetInteractable(false);
    EXPECT_FALSE(ui->interactable());

    Engine::GameObject* bare = r.w.world.CreateObject("NoButton");
    Engine::LogCapture log;
    // This object is active, so Awake runs during the call and logs the missing UI button; the log
    // capture must therefore already be in place.
    auto* lone = r.container.AddComponent<ProbeButton>(bare);
    EXPECT_FALSE(lone->Interactable());
    lone->SetInteractable(true);                     // nothing to set, no crash
    EXPECT_EQ(log.Count(Engine::LogKind::Error), 1); // it says it has no UI button
}

TEST(ButtonHaptic, PulsesWithTheSwitchAsItWasAndFollowsItEveryFrame)
{
    ButtonRig r;
    Engine::GameObject* o = r.w.world.CreateObject("Haptic");
    o->AddComponent<Engine::Button>();
    auto* on = r.w.world.CreateObject("On", o)->AddComponent<Engine::Image>();
    auto* off = r.w.world.CreateObject("Off", o)->AddComponent<Engine::Image>();
    // Kept inactive until both images are assigned, so the component does not wake half set up.
    o->SetActive(false);
    auto* b = r.container.AddComponent<GameUI::ButtonHaptic>(o);
    b->hapticOnImage = on;
    b->hapticOffImage = off;
    o->SetActive(true);
    r.Frames(2);
    EXPECT_TRUE(on->enabled());
    EXPECT_FALSE(off->enabled());

    // The pulse is played before the action flips the switch, so it is judged by the old value: on
    // here, off at the next click.
    ButtonRig::Click(b); // switching off pulses
    EXPECT_EQ(r.Pulses(), 1u);
    EXPECT_FALSE(r.w.account->IsHapticEnabled());
    // No frame has run since the click, so the images were changed by the click's own refresh and
    // not by Update.
    EXPECT_FALSE(on->enabled());
    EXPECT_TRUE(off->enabled());
    EXPECT_NE(r.w.Saved().find("\"isHapticEnabled\":false"), std::string::npos);
    // Lets the 0.1 s gap pass, so that the silence of the next click is due to the switch alone.
    r.Frames(16);
    ButtonRig::Click(b); // switching on does not
    EXPECT_EQ(r.Pulses(), 1u);
    EXPECT_TRUE(r.w.account->IsHapticEnabled());

    // Nothing is clicked here: Update notices that the account's switch differs from the one it
    // last showed.
    r.w.account->SetHapticStatus(false); // elsewhere: shown within a frame
    r.Frames(1);
    EXPECT_FALSE(on->enabled());
    EXPECT_TRUE(off->enabled());

    // The images are put right within a frame as well, whoever changed them, and so is an image
    // put in place of another; frames with nothing changed leave them alone.
    struct Change
    {
        const char* what;
        std::function<void()> change;
    };
    auto* other = r.w.world.CreateObject("Other", o)->AddComponent<Engine::Image>();
    // Starts hidden, so the last case passes only if the button itself enables it.
    other->SetEnabled(false);
    // The order matters. The switch is off for the first two cases, the third turns it on, and the
    // fourth therefore expects the replacement image to be enabled.
    const Change changes[] = {
        {"both images flipped",
         [&]
         {
             on->SetEnabled(true);
             off->SetEnabled(false);
         }},
        {"the off image hidden", [&] { off->SetEnabled(false); }},
        {"the switch written straight into the record",
         [&] { r.w.account->playerSaveData.isHapticEnabled = true; }},
        {"another on image", [&] { b->hapticOnImage = other; }},
    };
    for (const Change& c : changes)
    {
        SCOPED_TRACE(c.what);
        // Quiet frames first bring Update to the state where it returns early, so each change has
        // to be noticed from there.
        r.Frames(3);
        c.change();
        r.Frames(1);
        const bool switchOn = r.w.account->IsHapticEnabled();
        // Read through the handle, since the last case has replaced the image that "on" points to.
        EXPECT_EQ(b->hapticOnImage.Get()->enabled(), switchOn);
        EXPECT_EQ(off->enabled(), !switchOn);
    }
    EXPECT_TRUE(other->enabled());
}

TEST(ButtonSound, ShowsTheSwitchAtItsStartAndAfterItsOwnClicksOnly)
{
    ButtonRig r;
    Engine::GameObject* o = r.w.world.CreateObject("Sound");
    o->AddComponent<Engine::Button>();
    Engine::GameObject* enabled = r.w.world.CreateObject("Enabled", o);
    Engine::GameObject* disabled = r.w.world.CreateObject("Disabled", o);
    o->SetActive(false);
    auto* b = r.container.AddComponent<GameUI::ButtonSound>(o);
    b->musicEnabled = enabled;
    b->musicDisabled = disabled;
    o->SetActive(true);
    // The first frame runs Start, which sets the two objects from the saved switch.
    r.Frames(1);
    EXPECT_TRUE(enabled->activeSelf());
    EXPECT_FALSE(disabled->activeSelf());

    ButtonRig::Click(b);
    EXPECT_FALSE(r.w.account->IsGameSoundEnabled());
    EXPECT_NE(r.w.Saved().find("\"isGameSoundEnabled\":false"), std::string::npos);
    EXPECT_FALSE(enabled->activeSelf());
    EXPECT_TRUE(disabled->activeSelf());

    // Flips the switch back on behind the button's back. The button neither updates each frame nor
    // listens for the change, so the "disabled" object stays up although sound is on.
    r.sound->SetSoundStatus(); // elsewhere: not shown
    r.Frames(2);
    EXPECT_TRUE(r.w.account->IsGameSoundEnabled());
    EXPECT_TRUE(disabled->activeSelf());
}

TEST(ButtonLanguage, CyclesTheLanguagesShowsTheIdAndLetsGoWhenDestroyed)
{
    ButtonRig r;
    Engine::GameObject* o = r.w.world.CreateObject("Language");
    o->AddComponent<Engine::Button>();
    auto* label = r.w.world.CreateObject("Label", o)->AddComponent<Engine::Text>();
    o->SetActive(false);
    auto* b = r.container.AddComponent<GameUI::ButtonLanguage>(o);
    b->languageText = label;
    o->SetActive(true);
    // Runs Start, which writes the label once and then subscribes to language changes.
    r.Frames(1);
    EXPECT_EQ(label->text(), "English");
    ButtonRig::Click(b);
    EXPECT_EQ(label->text(), "French");
    EXPECT_EQ(r.w.store.GetInt("language", -1), 14);
    EXPECT_EQ(r.language->GetLocalizedString("HELLO"), "Bonjour");
    // The label is checked with no frame in between, so the manager must notify its listeners
    // within the call.
    r.language->SetLanguage(Engine::SystemLanguage::English); // elsewhere: followed
    EXPECT_EQ(label->text(), "English");

    r.w.world.Destroy(o);
    // Gives the destruction a frame to finish, so that OnDestroy has removed the handler before
    // the language changes again.
    r.Frames(1);
    Engine::LogCapture log;
    r.language->SetLanguage(Engine::SystemLanguage::French); // reaches no destroyed button
    EXPECT_EQ(log.Count(Engine::LogKind::Error), 0);
}

} // namespace
