/*
 * Surrounds each simulated frame with window work: BeginFrame takes events and answers the time
 * step, the caller advances the world by it, and EndFrame plays sound, draws, saves due
 * screenshots and presents. Open has to succeed first, because it creates the back ends that both
 * halves dereference. A showing full-screen ad affects both: it holds the input and adds a panel
 * to the drawing.
 */
#include "app/tokis/WindowRun.h"

#include "engine/anim/TimelineAsset.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "game/localisation/LocalizationManager.h"
#include "sdk/StandIns.h"
#include "sdk/max/MaxStandIn.h"

#include <SDL.h>
#include <algorithm>
#include <cmath>
#include <fmt/format.h>

// Both references are kept, not copied, so the world and the options must outlive this object.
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
    // Members are destroyed only after this body, which is why the resets above are explicit: SDL
    // has to outlast what was built on it.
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
    // The written return type matters: a deduced one would copy the string for every caption.
    painter_->SetCaptionText([this](const Engine::Caption& caption) -> const std::string&
                             { return CaptionText(caption); });
    input_ = std::make_unique<Engine::WindowInput>(world_, *window_);
    sound_ = std::make_unique<Engine::MixerOutput>(world_, contentRoot_);
    if (!options_.screenshotAt.empty())
    {
        std::error_code ec;
        // With an error code the call doesn't throw, so a failure costs a warning and the run goes
        // on.
        std::filesystem::create_directories(options_.screenshotDir, ec);
        if (ec)
            Engine::Log::Warning("tokis: the screenshot folder '{0}' could not be made: {1}",
                                 options_.screenshotDir, ec.message());
    }
    // Taken last, so the time spent opening the window is not part of the first delta.
    last_ = std::chrono::steady_clock::now();
    return true;
}

// The result refers to captionLine_ or to the caption's own key, so it holds only until the next
// call or while the caption lives. The manager is searched for again whenever the handle yields
// null.
const std::string& WindowRun::CaptionText(const Engine::Caption& caption)
{
    LocalizationManager* texts = texts_.Get();
    if (!texts)
    {
        texts = world_.FindFirstActive<LocalizationManager>();
        texts_ = Engine::Handle<LocalizationManager>(texts);
    }
    if (texts)
        if (auto found = texts->localizationDictionary.find(caption.key);
            found != texts->localizationDictionary.end())
            return captionLine_.assign(found->second);
    // Only the latest key is remembered: one missing caption drawn every frame warns once, but
    // keys a, b, a warn three times.
    if (missingKey_ != caption.key)
    {
        missingKey_ = caption.key;
        if (texts)
            texts->GetLocalizedString(caption.key); // warns as the log's captions do
        else
            Engine::Log::Warning("tokis: no localisation manager for the caption '{0}'; it shows its key",
                                 caption.key);
    }
    return caption.key;
}

bool WindowRun::AdShowing()
{
    Sdk::StandIns* sdks = Sdk::StandIns::Current();
    return sdks && sdks->max().FullscreenAdShowing();
}

double WindowRun::BeginFrame()
{
    input_->SetHeld(AdShowing());
    input_->Poll();
    if (options_.headlessClock) return options_.step;
    auto now = std::chrono::steady_clock::now();
    // Without vsync nothing holds the loop back: keep it near 120 frames a second.
    constexpr double kShortest = 1.0 / 120;
    // If 3 ms have passed, early is about 5.3 ms and the delay is cut to 5 whole ones. The clock
    // is then read again so the delta includes the sleep.
    if (double early = kShortest - std::chrono::duration<double>(now - last_).count(); early > 0)
    {
        SDL_Delay(static_cast<Uint32>(early * 1000));
        now = std::chrono::steady_clock::now();
    }
    double delta = std::chrono::duration<double>(now - last_).count();
    last_ = now;
    // The lower bound keeps the step positive; a 2 s stall advances the world by 0.1 s.
    return std::clamp(delta, 1e-4, kMaxRealDelta);
}

void WindowRun::EndFrame()
{
    sound_->Update();
    Draw();
    double now = world_.clock().unscaledTime();
    // Each time is shot once, at the first frame that reached it.
    bool due = false;
    // The tolerance absorbs rounding in summed steps: ten times 0.1 gives just under 1.0, yet a
    // shot at 1.0 is due.
    while (nextShot_ < options_.screenshotAt.size() && options_.screenshotAt[nextShot_] <= now + 1e-9)
    {
        due = true;
        ++nextShot_;
    }
    // Times passed in the same frame share one file named after the last: going from 1.0 to 1.1
    // with shots at 1.02 and 1.05 writes tokis-1.05.png. A failed save is not retried, as
    // nextShot_ has already moved on.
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

void WindowRun::Draw()
{
    painter_->Draw();
    if (AdShowing())
    {
        Sdk::MaxStandIn& max = Sdk::StandIns::Current()->max();
        const int left = static_cast<int>(std::ceil(max.FullscreenAdSecondsLeft()));
        // The strings are rebuilt only when the shown second or the ad's kind changes; 4.9 and 4.2
        // s left both read as 5.
        if (left != adSecondsShown_ || max.FullscreenAdRewarded() != adRewarded_ || adTitle_.empty())
        {
            adSecondsShown_ = left;
            adRewarded_ = max.FullscreenAdRewarded();
            adTitle_ = adRewarded_ ? "Rewarded video" : "Advertisement";
            adLine_ = fmt::format("closes in {0} s", left);
        }
        painter_->DrawModal(adTitle_, adLine_);
    }
}
