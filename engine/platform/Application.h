#pragma once
// What the running application knows about itself and its device: where it keeps its data, the
// platform and build, the device language and network reachability, the focus, pause and quit
// notifications the frame loop picks up, and opening web addresses.
//
// One instance for the run, made by the runner (tests make their own). Main thread only, except
// where a method says otherwise.

#include "engine/platform/SystemLanguage.h"

#include <atomic>
#include <filesystem>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

namespace Engine
{

// The platforms a build can run on, in ascending value order. This build runs as LinuxPlayer.
enum class RuntimePlatform
{
    OSXEditor = 0,
    OSXPlayer = 1,
    WindowsPlayer = 2,
    WindowsEditor = 3,
    IPhonePlayer = 4,
    Android = 5,
    LinuxPlayer = 6,
    LinuxEditor = 7,
    WebGLPlayer = 8
};

// Every value, ascending, and the name each reports ("LinuxPlayer").
const std::vector<RuntimePlatform>& RuntimePlatformValues();
std::string_view RuntimePlatformName(RuntimePlatform platform);

enum class NetworkReachability
{
    NotReachable = 0,
    ReachableViaCarrierDataNetwork = 1,
    ReachableViaLocalAreaNetwork = 2
};

// How the app came onto the device. A release build counts as installed from a store; any other
// build as a developer build. Settable, so either case can be run.
enum class ApplicationInstallMode
{
    Unknown,
    Store,
    DeveloperBuild,
    Adhoc,
    Enterprise,
    Editor
};

struct AppNotification
{
    enum Kind
    {
        Focus,
        Pause
    };
    Kind kind;
    bool value;

    bool operator==(const AppNotification&) const = default;
};

class Application
{
public:
    static constexpr const char* defaultVersion = "0.1.0";

    // Takes the system language from the locale environment.
    Application();

    // The folder for data kept across runs: the one set here (the runner's --data-dir), else
    // $XDG_DATA_HOME/tokis, else $HOME/.local/share/tokis. Created, with its parents, on first use;
    // a folder that cannot be created is logged and throws std::filesystem::filesystem_error.
    const std::filesystem::path& PersistentDataPath();
    void SetPersistentDataPath(std::filesystem::path folder);
    // The folder from the environment alone (an empty or relative XDG_DATA_HOME is ignored, as the XDG
    // rules say). Throws std::runtime_error when neither variable nor the user's passwd entry gives one.
    static std::filesystem::path DefaultPersistentDataPath();

    RuntimePlatform Platform() const { return platform_; }
    // Tests play another platform's part.
    void SetPlatform(RuntimePlatform platform) { platform_ = platform; }
    bool IsMobilePlatform() const;
    bool IsDebugBuild() const { return debugBuild_; }
    void SetDebugBuild(bool debug) { debugBuild_ = debug; }
    ApplicationInstallMode InstallMode() const { return installMode_; }
    void SetInstallMode(ApplicationInstallMode mode) { installMode_ = mode; }
    const std::string& Version() const { return version_; }
    void SetVersion(std::string version) { version_ = std::move(version); }

    SystemLanguage GetSystemLanguage() const { return systemLanguage_; }
    void SetSystemLanguage(SystemLanguage language) { systemLanguage_ = language; }

    // Any thread.
    NetworkReachability InternetReachability() const { return reachability_.load(std::memory_order_relaxed); }
    void SetReachability(NetworkReachability reachability)
    {
        reachability_.store(reachability, std::memory_order_relaxed);
    }

    // Any thread: queued until the frame loop takes them at the start of its next frame, in order.
    void NotifyFocus(bool hasFocus);
    void NotifyPause(bool paused);
    void RequestQuit() { quitRequested_.store(true); }
    bool QuitRequested() const { return quitRequested_.load(); }
    // Hands over and forgets the queued notifications, oldest first.
    std::vector<AppNotification> TakePending();

    // Opens a web address; here it is recorded and logged ("OpenURL: <url>").
    void OpenUrl(std::string url);
    const std::vector<std::string>& OpenedUrls() const { return openedUrls_; }

private:
    void Queue(AppNotification notification);

    std::filesystem::path dataPath_;
    bool dataPathCreated_ = false;
    std::string version_ = defaultVersion;
#ifdef NDEBUG
    bool debugBuild_ = false;
    ApplicationInstallMode installMode_ = ApplicationInstallMode::Store;
#else
    bool debugBuild_ = true;
    ApplicationInstallMode installMode_ = ApplicationInstallMode::DeveloperBuild;
#endif
    RuntimePlatform platform_ = RuntimePlatform::LinuxPlayer;
    SystemLanguage systemLanguage_;
    std::atomic<NetworkReachability> reachability_{NetworkReachability::ReachableViaLocalAreaNetwork};
    std::atomic<bool> quitRequested_{false};
    std::mutex pendingMutex_;
    std::vector<AppNotification> pending_;
    std::vector<std::string> openedUrls_;
};

} // namespace Engine
