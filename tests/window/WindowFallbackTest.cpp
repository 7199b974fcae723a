// A picture, a font or a sound file that is missing or cannot be read: one warning naming it, the
// flat-colour or silent fallback, and the frame goes on.

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioListener.h"
#include "engine/audio/AudioSource.h"
#include "engine/audio/AudioSystem.h"
#include "engine/audio/MixerOutput.h"
#include "engine/core/Log.h"
#include "engine/render/GameWindow.h"
#include "engine/render/WindowPainter.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiTestScene.h"

#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>

namespace
{

// Counts the captured lines of one kind that contain the fragment. A line counts once however
// often the fragment occurs in it.
int CountNaming(const Engine::LogCapture& log, Engine::LogKind kind, const std::string& fragment)
{
    int n = 0;
    for (const std::string& text : log.Texts(kind))
        n += text.find(fragment) != std::string::npos ? 1 : 0;
    return n;
}

TEST(WindowFallbackTest, BadFilesAreNamedOnceAndFallBack)
{
    std::filesystem::path content = std::filesystem::path(::testing::TempDir()) / "window-fallback-content";
    // Files left by an interrupted run are cleared first, so the folder holds just the two broken
    // files written below.
    std::filesystem::remove_all(content);
    std::filesystem::create_directories(content / "Sprites");
    std::filesystem::create_directories(content / "Sounds");
    // The stream is a temporary, closed at the end of the statement, so the bytes are on disk
    // before the painter or the mixer looks for them.
    std::ofstream(content / "Sprites" / "Broken.png") << "not a picture";
    std::ofstream(content / "Sounds" / "BrokenSound.wav") << "not a sound";

    // The capture starts before the window, painter and mixer exist, so their warnings are counted
    // too.
    Engine::LogCapture log;
    Engine::Testing::UiTestScene ui;
    std::string error;
    auto window = Engine::GameWindow::Open({}, error);
    ASSERT_NE(window, nullptr) << error;
    Engine::WindowPainter painter(ui.world, *window, content);
    Engine::MixerOutput sound(ui.world, content);

    Engine::Image* broken = ui.AddImage("Broken", nullptr, {100, 100, 200, 200});
    broken->SetSprite("Broken");
    broken->SetColor({1, 0, 0, 1});
    // Unlike Broken, this sprite has no file at all, so the two images cover the unreadable and
    // the absent case.
    Engine::Image* missing = ui.AddImage("Missing", nullptr, {400, 100, 200, 200});
    missing->SetSprite("Missing");
    missing->SetColor({0, 0, 1, 1});
    auto* label =
        ui.AddRect("Label", nullptr, {100, 600, 800, 100})->gameObject().AddComponent<Engine::Text>();
    label->SetFont("NoSuchFont");
    label->SetText("Still readable");

    Engine::GameObject* audio = ui.world.CreateObject("Audio");
    audio->AddComponent<Engine::AudioListener>();
    auto* source = audio->AddComponent<Engine::AudioSource>();
    // Both clips are registered by name with a length of one second, but just the first has a file
    // in the Sounds folder, and that one cannot be decoded.
    auto clip = Engine::AudioClip::Register("BrokenSound", 1.0);
    auto silent = Engine::AudioClip::Register("NoSoundFile", 1.0);
    source->SetClip(clip);
    source->Play();
    source->PlayOneShot(silent);

    // Three turns give each bad file repeated chances to be reported. The one-shot is played again
    // after the first turn's update, so a later turn meets the missing sound a second time.
    for (int i = 0; i < 3; ++i)
    {
        ui.Frames(1);
        sound.Update();
        Engine::AudioSystem::For(ui.world).ClearPlayed();
        painter.Draw();
        if (i == 0) source->PlayOneShot(silent);
    }
    EXPECT_EQ(CountNaming(log, Engine::LogKind::Warning, "Broken.png"), 1);
    EXPECT_EQ(CountNaming(log, Engine::LogKind::Warning, "'Missing'"), 1);
    EXPECT_EQ(CountNaming(log, Engine::LogKind::Warning, "NoSuchFont.ttf"), 1);
    EXPECT_EQ(CountNaming(log, Engine::LogKind::Warning, "BrokenSound.wav"), 1);
    // A clip without a file is reported as information, while an undecodable file is a warning.
    EXPECT_EQ(CountNaming(log, Engine::LogKind::Info, "'NoSoundFile' has no sound file"), 1);
    EXPECT_EQ(sound.playingChannels(), 0);

    // The flat colours where the pictures would be, and the label in the default face.
    Engine::Vec2 at = window->ToWindow(Engine::Vec2{150, 150});
    // The point (150, 150) lies inside the image spanning 100 to 300 both ways, but away from its
    // centre, where the sprite's name is drawn. The result is the image's own red.
    EXPECT_EQ(window->ReadPixel(static_cast<int>(at.x), static_cast<int>(at.y)), 0xff0000u);
    at = window->ToWindow(Engine::Vec2{420, 120});
    EXPECT_EQ(window->ReadPixel(static_cast<int>(at.x), static_cast<int>(at.y)), 0x0000ffu);
    EXPECT_EQ(painter.texts().size(), 3u); // the label and both sprites' names
    // Clips are registered through static calls, not on this test's world, so they are taken out
    // again by hand.
    Engine::AudioClip::Unregister("BrokenSound");
    Engine::AudioClip::Unregister("NoSoundFile");
    std::filesystem::remove_all(content);
}

} // namespace
