#pragma once
// The runner's window: opens it, and around each frame takes its events, plays the sound, draws,
// writes the screenshots that are due and presents. The frame loop and everything above the
// render and input back ends are the headless run's own.

#include "app/tokis/RunnerOptions.h"
#include "engine/audio/MixerOutput.h"
#include "engine/core/Handle.h"
#include "engine/input/WindowInput.h"
#include "engine/render/GameWindow.h"
#include "engine/render/WindowPainter.h"

#include <chrono>
#include <filesystem>
#include <memory>
#include <string>

namespace Engine
{
struct Caption;
class World;
} // namespace Engine
class LocalizationManager;

class WindowRun
{
public:
    // Real-time frames longer than this (a stall, a dragged window) count as this long.
    static constexpr double kMaxRealDelta = 0.1;

    WindowRun(Engine::World& world, const RunnerOptions& options, std::filesystem::path contentRoot);
    ~WindowRun();

    // False, with `error` set, when there is no display.
    bool Open(std::string& error, bool hidden = false);

    // Before a frame: the window's events; the frame's delta (real time, or the fixed step).
    double BeginFrame();
    // After the frame: sound, drawing, due screenshots, present.
    void EndFrame();
    // The frame as EndFrame draws it (a showing full-screen ad as a modal panel over the game),
    // not yet presented.
    void Draw();

    // The text a caption reads as: a localised one in the current language, as the log shows it.
    const std::string& CaptionText(const Engine::Caption& caption);
    // A full-screen ad of the mediation stand-in shows (it holds the game's input).
    static bool AdShowing();

    Engine::GameWindow& window() { return *window_; }
    Engine::WindowPainter& painter() { return *painter_; }
    Engine::WindowInput& input() { return *input_; }
    Engine::MixerOutput& sound() { return *sound_; }
    int screenshotsWritten() const { return written_; }
    // The modal ad panel's countdown line as last drawn.
    const std::string& adLine() const { return adLine_; }

private:
    Engine::World& world_;
    const RunnerOptions& options_;
    std::filesystem::path contentRoot_;
    std::unique_ptr<Engine::GameWindow> window_;
    std::unique_ptr<Engine::WindowPainter> painter_;
    std::unique_ptr<Engine::WindowInput> input_;
    std::unique_ptr<Engine::MixerOutput> sound_;
    std::chrono::steady_clock::time_point last_;
    std::size_t nextShot_ = 0;
    int written_ = 0;
    Engine::Handle<LocalizationManager> texts_;
    std::string missingKey_;  // the last caption key without a text, warned about once
    std::string captionLine_; // the localised text CaptionText answers, kept so a frame allocates nothing
    std::string adTitle_, adLine_;
    int adSecondsShown_ = -1; // the whole seconds adLine_ counts down to
    bool adRewarded_ = false;
};
