// The sample UI templates of the content folder, instanced and run: what content-check reads is
// also what plays.

#include "engine/anim/Animator.h"
#include "engine/anim/PlayableDirector.h"
#include "engine/audio/AudioListener.h"
#include "engine/audio/AudioSource.h"
#include "engine/audio/AudioSystem.h"
#include "engine/data/Resources.h"
#include "engine/data/TemplateInstancer.h"
#include "engine/input/Input.h"
#include "engine/testing/FrameTrace.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"

#include <cstdlib>
#include <gtest/gtest.h>

namespace
{

using namespace Engine;

// Instances two UI templates from the content folder in a fresh World and checks how they behave
// over simulated frames. SetUp points the world's Resources at that folder and runs one frame
// before a test instances its template; the test then sets a trigger or queues a tap and steps the
// trace by exact frame counts. The expected values rest on a frame of 1/64 s, so 16 frames make
// 0.25 s.
class ContentTemplates : public ::testing::Test
{
protected:
    void SetUp() override
    {
        const char* source = std::getenv("TOKIS_SOURCE_DIR");
        // A null pointer must not reach the path constructor below. A failed assertion leaves
        // SetUp at once, and googletest then skips the test body.
        ASSERT_NE(source, nullptr) << "ctest sets TOKIS_SOURCE_DIR";
        world.Service<Resources>().SetContentRoot(std::filesystem::path(source) / "content");
        trace.Frames(1);
    }
    void TearDown() override { world.Quit(); }

    World world;
    // Built from world, so it has to stay declared after it.
    Testing::FrameTrace trace{world};
};

TEST_F(ContentTemplates, TheLoadingScreenFadesOutOnItsExitTrigger)
{
    GameObject* screen = TemplateInstancer::Instantiate(world, "Templates/LoadingScreen.template", nullptr);
    ASSERT_TRUE(screen);
    EXPECT_EQ(screen->GetComponent<Canvas>()->sortOrder(), 100);
    EXPECT_EQ(screen->child(1)->GetComponent<Text>()->plainText(), "Loading...");
    auto* animator = screen->GetComponent<Animator>();
    Image* backdrop = screen->child(0)->GetComponent<Image>();
    trace.Frames(1);
    EXPECT_EQ(animator->currentState(), "Shown");

    animator->SetTrigger("Exit");
    trace.Frames(1); // the exit state starts its timeline, which advances from the next frame
    EXPECT_EQ(animator->currentState(), "Exit");
    trace.Frames(16); // 0.25 s
    // Halfway through the 0.5 s timeline the backdrop is at 0.5 while the text has already reached
    // 0, so the text fades faster.
    EXPECT_FLOAT_EQ(backdrop->GetAlpha(), 0.5f);
    EXPECT_FLOAT_EQ(screen->child(1)->GetComponent<Text>()->GetAlpha(), 0);
    trace.Frames(16); // 0.5 s: the end
    EXPECT_FLOAT_EQ(backdrop->GetAlpha(), 0);
    EXPECT_EQ(screen->GetComponent<PlayableDirector>()->state(), PlayState::Stopped);
}

TEST_F(ContentTemplates, TheOptionButtonPressesAndClicksWhenTapped)
{
    world.CreateObject("Listener")->AddComponent<AudioListener>();
    GameObject* canvas = world.CreateObject("Canvas");
    canvas->AddComponent<Canvas>();
    GameObject* option = TemplateInstancer::Instantiate(world, "Templates/OptionButton.template", canvas);
    ASSERT_TRUE(option);
    auto* source = option->GetComponent<AudioSource>();
    ASSERT_TRUE(source->outputAudioMixerGroup);
    EXPECT_EQ(source->outputAudioMixerGroup->name(), "SFX");
    EXPECT_TRUE(AudioSystem::For(world).played().empty()); // no play on awake
    trace.Frames(1);

    // At the centre of the screen, where the button sits.
    Rect r = option->GetComponent<RectTransform>()->worldRect();
    // The tap is queued for the coming frame, so this call has to precede Frames(3), which plays
    // it.
    Input::For(world).source().Tap({r.x + r.width / 2, r.y + r.height / 2}, world.frameCount() + 1);
    trace.Frames(3);
    const auto& played = AudioSystem::For(world).played();
    ASSERT_EQ(played.size(), 1u);
    EXPECT_EQ(played[0].clip, "ButtonClick");
    EXPECT_EQ(option->GetComponent<Animator>()->currentState(), "Pressed");
}

} // namespace
