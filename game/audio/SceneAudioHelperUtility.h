#pragma once
// When its scene wakes, gives every audio source on an active object of the loaded scenes a mute
// helper (one per object), injected through the scene's container, so the source follows the
// master sound switch. Sources created or activated later get none.

#include "engine/core/Component.h"
#include "engine/di/DiContainer.h"

namespace Utility
{

class SceneAudioHelperUtility : public Engine::Component
{
public:
    Engine::DI::DiContainer* container = nullptr;

    template <class I> void InjectFields(I& in) { in.Required("container", container); }

    void Awake() override;
};

} // namespace Utility
