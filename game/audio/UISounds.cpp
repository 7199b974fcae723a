/*
 * Plays interface sounds by name. Start lists the child objects and files each under its name; a
 * tap then looks the name up and switches that child on. A tap before Start finds an empty table
 * and is only logged.
 */
#include "game/audio/UISounds.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/data/ComponentRegistry.h"

namespace GameAudio
{

void UISounds::Start()
{
    m_UIAudioObjects.clear();
    for (std::size_t i = 0; i < gameObject().childCount(); ++i)
        m_UIAudioObjects.emplace_back(gameObject().child(i));
    for (const auto& handle : m_UIAudioObjects)
    {
        Engine::GameObject* child = handle.Get();
        if (!child) continue;
        // The first child keeps the name, as emplace does not overwrite: children A, B, A, C leave
        // A and B in the table.
        if (!m_UIAudioObjectsDictionary.emplace(child->name(), handle).second)
        {
            Engine::Log::Error("UISounds on '{0}': two sounds are named '{1}'; the later ones are left out",
                               gameObject().name(), child->name());
            return;
        }
    }
}

void UISounds::OnButtonTappedSound(const std::string& buttonName)
{
    auto found = m_UIAudioObjectsDictionary.find(buttonName);
    // An unknown name and a child destroyed since Start both end as null, and are reported alike.
    Engine::GameObject* sound = found == m_UIAudioObjectsDictionary.end() ? nullptr : found->second.Get();
    if (!sound)
    {
        Engine::Log::Info("There is no interface sound '{0}': add the UISounds object with it to the scene, "
                          "or start from the main menu",
                          buttonName);
        return;
    }
    if (!sound->activeInHierarchy()) sound->SetActive(true);
}

} // namespace GameAudio

TOKIS_COMPONENT(GameAudio::UISounds, "GameAudio.UISounds", 0);
