/*
 * Answers a poll from the stored value, or runs one routine that asks the player and waits. The
 * dialog's callbacks only write the key; the routine reads it once a frame and hands the answer to
 * the queued callbacks. isRunning keeps a second poll from opening a second dialog.
 */
#include "utility/privacy/TrackingConsent.h"

#include "engine/core/Log.h"
#include "engine/data/ComponentRegistry.h"
#include "utility/data/KeyedLocalPrefs.h"

namespace Norvale::Utility
{

TOKIS_COMPONENT(Norvale::Utility::TrackingConsent, "Norvale.Utility.TrackingConsent", 0);

IKeyedData& TrackingConsent::KeyedData()
{
    // A store whose object has gone resolves to none and falls back like an empty container.
    if (IKeyedData* data = keyedDataContainer.Interface()) return *data;
    return KeyedLocalPrefs::Instance;
}

ConsentState TrackingConsent::GetConsentState()
{
    // The default 0 is Unknown, so a key never written reads as not asked yet.
    return static_cast<ConsentState>(KeyedData().ReadKeyedInt(RESULT_PREF_KEY, 0));
}

void TrackingConsent::ConfirmTracking()
{
    KeyedData().WriteKey(RESULT_PREF_KEY, static_cast<int>(ConsentState::Authorized));
}

void TrackingConsent::DeclineTracking()
{
    KeyedData().WriteKey(RESULT_PREF_KEY, static_cast<int>(ConsentState::Denied));
}

void TrackingConsent::PollTrackingConsent(std::function<void(ConsentState)> onStateDetermined)
{
    if (isRunning)
    {
        onStateRecieved.push_back(std::move(onStateDetermined));
        return;
    }
    const ConsentState state = GetConsentState();
    if (state != ConsentState::Unknown)
    {
        if (onStateDetermined) onStateDetermined(state);
        return;
    }
    // Queued before the enabled check, so a poll made while disabled is kept until OnEnable starts
    // the routine.
    onStateRecieved.push_back(std::move(onStateDetermined));
    if (!IsActiveAndEnabled())
    {
        Engine::Log::Error(
            "TrackingConsent is unable to wait for the consent state, as this object is disabled");
        return;
    }
    StartDetermination();
}

void TrackingConsent::StartDetermination()
{
    // Set before StartRoutine, because the routine can finish inside that call and clear the flag.
    // Set afterwards, it would stay true and later polls would queue with nothing to serve them.
    isRunning = true;
    StartRoutine(DetermineConsent_CR());
}

void TrackingConsent::RequestConsent()
{
    if (IConfirmationDialog* dialog = inGamePrompt.Interface())
    {
        // The component may be gone by the time the player answers: the handle says so.
        Engine::Handle<TrackingConsent> self = GetHandle<TrackingConsent>();
        auto confirm = [self]
        {
            if (TrackingConsent* live = self.Get()) live->ConfirmTracking();
        };
        auto decline = [self]
        {
            if (TrackingConsent* live = self.Get()) live->DeclineTracking();
        };
        // A dialog that answers false falls through to the same denial as having no dialog.
        if (dialog->ShowDialog(confirm, decline)) return;
    }
    Engine::Log::Error(
        "TrackingConsent is unable to request tracking permission from the player. Assuming denied");
    // The stored Denied is what lets the routine's first check succeed without waiting a frame.
    DeclineTracking();
}

Engine::Routine TrackingConsent::DetermineConsent_CR()
{
    RequestConsent();
    while (true)
    {
        const ConsentState state = GetConsentState();
        if (state != ConsentState::Unknown)
        {
            // Taken out and finished first, so a poll from inside a callback is answered at once.
            auto waiting = std::move(onStateRecieved);
            onStateRecieved.clear();
            isRunning = false;
            for (auto& callback : waiting)
                if (callback) callback(state);
            co_return;
        }
        co_await Engine::WaitFrame();
    }
}

void TrackingConsent::OnEnable()
{
    // Callbacks still waiting from before a disable are picked up here; the routine starts over
    // and requests consent again.
    if (!onStateRecieved.empty() && !isRunning) StartDetermination();
}

void TrackingConsent::OnDisable()
{
    isRunning = false;
}

} // namespace Norvale::Utility
