#pragma once
// The attribution SDK's entry points (Adjust), answered by the run's AdjustStandIn. The session
// and attribution callbacks come on a worker thread, in the main-thread work step of their
// scripted frame; everything here may be called from any thread.

#include <functional>
#include <optional>
#include <string>

namespace AdjustSdk
{

enum class AdjustEnvironment
{
    Sandbox,
    Production
};

enum class AdjustLogLevel
{
    Verbose,
    Debug,
    Info,
    Warn,
    Error,
    Assert,
    Suppress
};

struct AdjustSessionSuccess
{
    std::string Adid;
    std::string Message;
};

struct AdjustSessionFailure
{
    std::string Adid;
    std::string Message;
};

struct AdjustAttribution
{
    std::optional<double> costAmount;
    std::string costCurrency;
    std::string costType;
};

class AdjustConfig
{
public:
    AdjustConfig(std::string appToken, AdjustEnvironment environment)
        : appToken(std::move(appToken)), environment(environment)
    {
    }

    void setLogLevel(AdjustLogLevel level) { logLevel = level; }
    void setSessionSuccessDelegate(std::function<void(const AdjustSessionSuccess&)> f)
    {
        sessionSuccess = std::move(f);
    }
    void setSessionFailureDelegate(std::function<void(const AdjustSessionFailure&)> f)
    {
        sessionFailure = std::move(f);
    }
    void setAttributionChangedDelegate(std::function<void(const AdjustAttribution&)> f)
    {
        attributionChanged = std::move(f);
    }

    std::string appToken;
    AdjustEnvironment environment;
    AdjustLogLevel logLevel = AdjustLogLevel::Info;
    std::function<void(const AdjustSessionSuccess&)> sessionSuccess;
    std::function<void(const AdjustSessionFailure&)> sessionFailure;
    std::function<void(const AdjustAttribution&)> attributionChanged;
};

class Adjust
{
public:
    // A second start is ignored with a warning.
    static void start(const AdjustConfig& config);
    // The device id: empty until the SDK has one (from an earlier run, or its first session).
    static std::string getAdid();
    // Sent with later sessions; may be called before start.
    static void addSessionCallbackParameter(const std::string& key, const std::string& value);
};

const char* ToString(AdjustEnvironment environment);
const char* ToString(AdjustLogLevel level);

} // namespace AdjustSdk
