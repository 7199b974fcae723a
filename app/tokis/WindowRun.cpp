#include "app/tokis/WindowRun.h"

#include "engine/core/Log.h"
#include "engine/core/World.h"

#include <SDL.h>
#include <algorithm>
#include <fmt/format.h>

WindowRun::WindowRun(Engine::World& world, const RunnerOptions& options, std::filesystem::path contentRoot)
    : world_(world), options_(options), contentRoot_(std::move(contentRoot))
{
}

WindowRun::~WindowRun()
{
    // The painter's and the input's GUI back ends go before the window they draw into.
    sound_.reset();
    input_.reset();
    painter_.reset();
    window_.reset();
    SDL_Quit();
}

bool WindowRun::Open(std::string& error, bool hidden)
{
    Engine::WindowSettings settings;
    settings.width = options_.windowWidth;
    settings.height = options_.windowHeight;
    settings.hidden = hidden;
    // A repeatable run neither waits for the display nor depends on its graphics driver.
    settings.vsync = !options_.headlessClock;
    settings.software = options_.headlessClock;
    window_ = Engine::GameWindow::Open(settings, error);
    if (!window_) return false;
    painter_ = std::make_unique<Engine::WindowPainter>(world_, *window_, contentRoot_);
    input_ = std::make_unique<Engine::WindowInput>(world_, *window_);
    sound_ = std::make_unique<Engine::MixerOutput>(world_, contentRoot_);
    if (!options_.screenshotAt.empty())
    {
        std::error_code ec;
        std::filesystem::create_directories(options_.screenshotDir, ec);
        if (ec)
            Engine::Log::Warning("tokis: the screenshot folder '{0}' could not be made: {1}",
                                 options_.screenshotDir, ec.message());
    }
    last_ = std::chrono::steady_clock::now();
    return true;
}

double WindowRun::BeginFrame()
{
    input_->Poll();
    if (options_.headlessClock) return options_.step;
    auto now = std::chrono::steady_clock::now();
    // Without vsync nothing holds the loop back: keep it near 120 frames a second.
    constexpr double kShortest = 1.0 / 120;
    if (double early = kShortest - std::chrono::duration<double>(now - last_).count(); early > 0)
    {
        SDL_Delay(static_cast<Uint32>(early * 1000));
        now = std::chrono::steady_clock::now();
    }
    double delta = std::chrono::duration<double>(now - last_).count();
    last_ = now;
    return std::clamp(delta, 1e-4, kMaxRealDelta);
}

void WindowRun::EndFrame()
{
    sound_->Update();
    painter_->Draw();
    double now = world_.clock().unscaledTime();
    // Each time is shot once, at the first frame that reached it.
    bool due = false;
    while (nextShot_ < options_.screenshotAt.size() && options_.screenshotAt[nextShot_] <= now + 1e-9)
    {
        due = true;
        ++nextShot_;
    }
    if (due)
    {
        std::filesystem::path file = std::filesystem::path(options_.screenshotDir) /
                                     fmt::format("tokis-{:.2f}.png", options_.screenshotAt[nextShot_ - 1]);
        if (window_->SavePng(file))
        {
            ++written_;
            Engine::Log::Info("tokis: screenshot at {0:.3f} s: {1}", now, file.string());
        }
    }
    window_->Present();
}
