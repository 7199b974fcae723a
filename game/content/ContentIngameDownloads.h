#pragma once
// Sits in every part scene: when it starts it asks for the act after the current part's act, so
// the next act downloads while the player plays this one.

#include "engine/core/Component.h"

namespace Progression
{
class ProgressionManager;
}

namespace Backend
{

class ContentManager;

class ContentIngameDownloads : public Engine::Component
{
public:
    Engine::Handle<Progression::ProgressionManager> progressionManager;
    Engine::Handle<ContentManager> contentManager;

    template <class I> void InjectFields(I& in)
    {
        in.Required("progressionManager", progressionManager);
        in.Required("contentManager", contentManager);
    }

    void Start() override;
};

} // namespace Backend
