/*
 * Passes both lists through SetAll in a fixed order and only then completes, so the next step
 * finds the objects already switched.
 */
#include "game/gameplay/SequencerStepToggle.h"

#include "engine/core/Log.h"
#include "engine/data/ComponentRegistry.h"

namespace Utility
{
namespace
{
// `list` and `owner` serve only the warning. A dead handle is reported by its index and passed
// over, so the objects after it are still switched.
void SetAll(const std::vector<Engine::Handle<Engine::GameObject>>& objects, bool active, const char* list,
            const Engine::GameObject& owner)
{
    for (std::size_t i = 0; i < objects.size(); ++i)
    {
        if (Engine::GameObject* o = objects[i].Get())
            o->SetActive(active);
        else
            Engine::Log::Warning("SequencerStepToggle on '{0}': {1}[{2}] is missing or destroyed",
                                 owner.name(), list, i);
    }
}
} // namespace

void SequencerStepToggle::DoStepActions()
{
    SetAll(objectsToEnable, true, "objectsToEnable", gameObject());
    SetAll(objectsToDisable, false, "objectsToDisable", gameObject());
    CompleteStep();
}

} // namespace Utility

TOKIS_COMPONENT(Utility::SequencerStepToggle, "Utility.SequencerStepToggle", 0);
