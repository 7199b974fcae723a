/*
 * Keeps the running app's folder, platform facts, focus and pause notices, and opened addresses.
 * The data folder is settled lazily: a call to PersistentDataPath picks it if none was set and
 * creates it once, while setting another folder makes the next call create that one. Notices may
 * come from different threads, so they pass through one mutex-guarded queue that TakePending
 * empties in a single step.
 */
#include "engine/platform/Application.h"

#include "engine/core/Log.h"

#include <cstdlib>
#include <pwd.h>
#include <stdexcept>
#include <unistd.h>

namespace Engine
{
namespace
{

// Looks up the current user in the passwd database; an empty path means no entry or no home folder
// in it.
std::filesystem::path HomeFromPasswd()
{
    // The strings in entry point into this buffer, so the result must be copied into a path before
    // the function returns.
    std::vector<char> buffer(16384);
    passwd entry{};
    passwd* found = nullptr;
    // A user without an entry still yields 0, with found left null, so both are checked.
    if (getpwuid_r(getuid(), &entry, buffer.data(), buffer.size(), &found) == 0 && found && found->pw_dir &&
        *found->pw_dir)
        return found->pw_dir;
    return {};
}

} // namespace

Application::Application() : systemLanguage_(SystemLanguageFromEnvironment()) {}

const std::filesystem::path& Application::PersistentDataPath()
{
    // An empty path stands for "not chosen yet". Once chosen, later changes to the environment
    // have no effect, and setting an empty folder brings the default back.
    if (dataPath_.empty()) dataPath_ = DefaultPersistentDataPath();
    if (!dataPathCreated_)
    {
        try
        {
            std::filesystem::create_directories(dataPath_);
        }
        catch (const std::filesystem::filesystem_error& e)
        {
            Log::Error("Could not create the persistent data folder {0}: {1}", dataPath_.string(), e.what());
            throw;
        }
        // Reached only on success, so after a failure the next call tries again.
        dataPathCreated_ = true;
    }
    return dataPath_;
}

void Application::SetPersistentDataPath(std::filesystem::path folder)
{
    dataPath_ = std::move(folder);
    dataPathCreated_ = false;
}

std::filesystem::path Application::DefaultPersistentDataPath()
{
    const char* xdg = std::getenv("XDG_DATA_HOME");
    // With XDG_DATA_HOME=/data the result is /data/tokis; "rel/xdg" falls through to HOME.
    if (xdg && *xdg && std::filesystem::path(xdg).is_absolute()) return std::filesystem::path(xdg) / "tokis";
    const char* home = std::getenv("HOME");
    std::filesystem::path homePath = home && *home ? std::filesystem::path(home) : HomeFromPasswd();
    if (homePath.empty())
        throw std::runtime_error(
            "No persistent data folder: neither XDG_DATA_HOME nor HOME is set and the user "
            "has no home folder; pass --data-dir");
    return homePath / ".local" / "share" / "tokis";
}

bool Application::IsMobilePlatform() const
{
    return Platform() == RuntimePlatform::Android || Platform() == RuntimePlatform::IPhonePlayer;
}

void Application::NotifyFocus(bool hasFocus)
{
    Queue({AppNotification::Focus, hasFocus});
}

void Application::NotifyPause(bool paused)
{
    Queue({AppNotification::Pause, paused});
}

std::vector<AppNotification> Application::TakePending()
{
    std::lock_guard lock(pendingMutex_);
    // Swapping leaves the queue empty and keeps the time under the lock short, whatever the number
    // of notices.
    std::vector<AppNotification> out;
    out.swap(pending_);
    return out;
}

void Application::Queue(AppNotification notification)
{
    std::lock_guard lock(pendingMutex_);
    pending_.push_back(notification);
}

void Application::OpenUrl(std::string url)
{
    // Only recorded: the text comes from content and must never reach a shell or a launcher.
    Log::Info("OpenURL: {0}", url);
    openedUrls_.push_back(std::move(url));
}

const std::vector<RuntimePlatform>& RuntimePlatformValues()
{
    static const std::vector<RuntimePlatform> values = {
        RuntimePlatform::OSXEditor,     RuntimePlatform::OSXPlayer,    RuntimePlatform::WindowsPlayer,
        RuntimePlatform::WindowsEditor, RuntimePlatform::IPhonePlayer, RuntimePlatform::Android,
        RuntimePlatform::LinuxPlayer,   RuntimePlatform::LinuxEditor,  RuntimePlatform::WebGLPlayer};
    return values;
}

std::string_view RuntimePlatformName(RuntimePlatform platform)
{
    // There is no default case, so compilers that warn about unhandled enumerators can point out a
    // new one. A value cast from outside the enum gets "Unknown".
    switch (platform)
    {
    case RuntimePlatform::OSXEditor:
        return "OSXEditor";
    case RuntimePlatform::OSXPlayer:
        return "OSXPlayer";
    case RuntimePlatform::WindowsPlayer:
        return "WindowsPlayer";
    case RuntimePlatform::WindowsEditor:
        return "WindowsEditor";
    case RuntimePlatform::IPhonePlayer:
        return "IPhonePlayer";
    case RuntimePlatform::Android:
        return "Android";
    case RuntimePlatform::LinuxPlayer:
        return "LinuxPlayer";
    case RuntimePlatform::LinuxEditor:
        return "LinuxEditor";
    case RuntimePlatform::WebGLPlayer:
        return "WebGLPlayer";
    }
    return "Unknown";
}

} // namespace Engine
