#pragma once
// The analytics manager's static state, shared by the whole library for the process. Internal: the
// manager's accessors are the way in; tests reset it through analytics/testing/.

#include "analytics/AnalyticsParameters.h"

#include <atomic>
#include <deque>
#include <optional>
#include <string>
#include <utility>

namespace Firebase
{
class FirebaseApp;
}

namespace Norvale::Analytics::Detail
{

struct PendingFirebaseEvent
{
    std::string name;
    ParametersPtr parameters; // the caller's own, kept alive while queued
};

struct AnalyticsManagerState
{
    std::optional<std::string> advertisingID = std::string("00000000-0000-0000-0000-000000000000");
    float timeOfSessionOpened = 0;
    float totalGamePlayTime = 0;
    bool hasTrackingConsent = false;
    bool initialisationComplete = false;
    // Written by the dependency continuation, which may run on a worker thread.
    std::atomic<Firebase::FirebaseApp*> firebaseApp{nullptr};
    bool firebaseInitialised = false;
    bool firebaseCheckDependencies = false; // a Firebase send is under way
    std::deque<PendingFirebaseEvent> pendingFirebaseEvents;
    bool drainingFirebaseEvents = false;
};

AnalyticsManagerState& ManagerState();

} // namespace Norvale::Analytics::Detail
