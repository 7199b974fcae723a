#pragma once
// A scene's interface sounds: one child object per sound, found by the child's name. Asking for a
// sound switches its child on (its UISoundToPlay then plays once and switches itself off); a
// sound still playing is not started again.

#include "engine/core/Component.h"
#include "engine/core/Handle.h"

#include <string>
#include <unordered_map>
#include <vector>

namespace Engine
{
class GameObject;
}

namespace GameAudio
{

class UISounds : public Engine::Component
{
public:
    std::vector<Engine::Handle<Engine::GameObject>> m_UIAudioObjects;
    std::unordered_map<std::string, Engine::Handle<Engine::GameObject>> m_UIAudioObjectsDictionary;

    // Builds the table from the children; a repeated name stops the build at that child.
    void Start() override;
    void OnButtonTappedSound(const std::string& buttonName);
};

} // namespace GameAudio
