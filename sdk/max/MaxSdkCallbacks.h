#pragma once
// The mediation SDK's sixteen callbacks, static as the SDK's are, raised on the main thread.
// Cleared when the run's stand-ins go.

#include "engine/core/Event.h"
#include "sdk/max/MaxSdk.h"

#include <string>

struct MaxSdkCallbacks
{
    using Unit = const std::string&;
    using Error = const MaxSdkBase::ErrorInfo&;
    using Info = const MaxSdkBase::AdInfo&;

    // Raised with a temporary, so a handler that needs the configuration later must copy it. A
    // failed initialisation raises it too, with the success flag false.
    static inline Engine::Event<const MaxSdkBase::SdkConfiguration&> OnSdkInitializedEvent;

    struct Rewarded
    {
        static inline Engine::Event<Unit, Error> OnAdLoadFailedEvent;
        static inline Engine::Event<Unit, Error, Info> OnAdDisplayFailedEvent;
        static inline Engine::Event<Unit, Info> OnAdDisplayedEvent;
        static inline Engine::Event<Unit, Info> OnAdClickedEvent;
        static inline Engine::Event<Unit, Info> OnAdHiddenEvent;
        // Timed independently of OnAdHiddenEvent: with the reward at 6 s and an ad of 5 s it comes
        // after the hide.
        static inline Engine::Event<Unit, const MaxSdk::Reward&, Info> OnAdReceivedRewardEvent;
    };

    struct Interstitial
    {
        static inline Engine::Event<Unit, Error> OnAdLoadFailedEvent;
        static inline Engine::Event<Unit, Error, Info> OnAdDisplayFailedEvent;
        static inline Engine::Event<Unit, Info> OnAdDisplayedEvent;
        static inline Engine::Event<Unit, Info> OnAdClickedEvent;
        static inline Engine::Event<Unit, Info> OnAdHiddenEvent;
    };

    struct Banner
    {
        static inline Engine::Event<Unit, Error> OnAdLoadFailedEvent;
        static inline Engine::Event<Unit, Info> OnAdExpandedEvent;
        static inline Engine::Event<Unit, Info> OnAdClickedEvent;
        static inline Engine::Event<Unit, Info> OnAdCollapsedEvent;
    };

    // Each event is named by hand, so a new one must be added here, or its handlers and whatever
    // they captured would live on into the next run.
    static void ClearAll()
    {
        OnSdkInitializedEvent.Clear();
        Rewarded::OnAdLoadFailedEvent.Clear();
        Rewarded::OnAdDisplayFailedEvent.Clear();
        Rewarded::OnAdDisplayedEvent.Clear();
        Rewarded::OnAdClickedEvent.Clear();
        Rewarded::OnAdHiddenEvent.Clear();
        Rewarded::OnAdReceivedRewardEvent.Clear();
        Interstitial::OnAdLoadFailedEvent.Clear();
        Interstitial::OnAdDisplayFailedEvent.Clear();
        Interstitial::OnAdDisplayedEvent.Clear();
        Interstitial::OnAdClickedEvent.Clear();
        Interstitial::OnAdHiddenEvent.Clear();
        Banner::OnAdLoadFailedEvent.Clear();
        Banner::OnAdExpandedEvent.Clear();
        Banner::OnAdClickedEvent.Clear();
        Banner::OnAdCollapsedEvent.Clear();
    }
};
