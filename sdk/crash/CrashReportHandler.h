#pragma once
// Crash-report user metadata: key/value texts attached to any later crash report. Answered by the
// run's CrashStandIn, which records each call. Thread-safe.

#include <string>

class CrashReportHandler
{
public:
    static void SetUserMetadata(const std::string& key, const std::string& value);
    // The value last set under `key`, empty when none: for tests and the debug panels.
    static std::string GetUserMetadata(const std::string& key);
};
