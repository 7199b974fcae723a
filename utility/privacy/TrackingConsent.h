#pragma once
// The player's answer to whether the app may track them, stored once under
// "NR_PRIV_CONSENT_RESULT" (KeyedLocalPrefs unless the scene gives another store) and handed to
// whoever polls. With no dialog (this platform has none) the first poll logs an error and stores
// Denied; every later run reads it at once. A scene singleton: place one in a scene loaded before
// the analytics start-up.
//
// PollTrackingConsent calls back exactly once with a state other than Unknown, possibly before it
// returns. The queue is taken before its callbacks run, so a poll made from inside one is answered.

#include "engine/core/Routine.h"
#include "utility/data/IKeyedData.h"
#include "utility/objects/SerialisableInterface.h"
#include "utility/privacy/ConsentState.h"
#include "utility/privacy/IConfirmationDialog.h"
#include "utility/singleton/SceneSingleton.h"

#include <functional>
#include <vector>

namespace Norvale::Utility
{

class TrackingConsent : public Singleton::SceneSingleton<TrackingConsent>
{
public:
    class ConfirmationDialogInterface final : public Objects::SerialisableInterface<IConfirmationDialog>
    {
    };
    class KeyedDataInterface final : public Objects::SerialisableInterface<IKeyedData>
    {
    };
    // Build features; no run-time effect here.
    enum class TrackingConsentFeatures
    {
        Ios14Package = 0
    };

    static constexpr const char* RESULT_PREF_KEY = "NR_PRIV_CONSENT_RESULT";

    void PollTrackingConsent(std::function<void(ConsentState)> onStateDetermined);
    ConsentState GetConsentState();
    void ConfirmTracking();
    void DeclineTracking();

    // The container's store when it holds one, else KeyedLocalPrefs::Instance.
    IKeyedData& KeyedData();
    // Overrides the store (not owned); null goes back to the container's reference.
    void SetKeyedData(IKeyedData* data) { keyedDataContainer.SetInterface(data); }
    ConfirmationDialogInterface& InGamePrompt() { return inGamePrompt; }

    template <class V> void Fields(V& v)
    {
        SceneSingleton::Fields(v);
        v("inGamePrompt", inGamePrompt);
        v("keyedDataContainer", keyedDataContainer);
    }

    void OnEnable() override;
    void OnDisable() override;

private:
    void RequestConsent();
    Engine::Routine DetermineConsent_CR();
    void StartDetermination();

    std::vector<std::function<void(ConsentState)>> onStateRecieved;
    bool isRunning = false;
    ConfirmationDialogInterface inGamePrompt;
    KeyedDataInterface keyedDataContainer;
};

} // namespace Norvale::Utility
