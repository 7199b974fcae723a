/*
 * Gives scene objects and components one common switch by casting the live target to each kind in
 * turn. When the target is unset, destroyed or of another kind, Enabled gives false, SetEnabled
 * does nothing and ToString gives [Null].
 */
#include "utility/objects/ToggleTarget.h"

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "utility/singleton/TypeNames.h"

#include <functional>

namespace Norvale::Objects
{

bool ToggleTarget::IsTypeUsable(const Engine::HandleTarget* object)
{
    if (!object || object->IsDead()) return false;
    return dynamic_cast<const Engine::GameObject*>(object) || dynamic_cast<const Engine::Component*>(object);
}

bool ToggleTarget::Enabled() const
{
    Engine::HandleTarget* live = target.Get();
    if (auto* object = dynamic_cast<Engine::GameObject*>(live)) return object->activeSelf();
    if (auto* component = dynamic_cast<Engine::Component*>(live)) return component->enabled();
    return false;
}

void ToggleTarget::SetEnabled(bool value) const
{
    Engine::HandleTarget* live = target.Get();
    if (auto* object = dynamic_cast<Engine::GameObject*>(live))
        object->SetActive(value);
    else if (auto* component = dynamic_cast<Engine::Component*>(live))
        component->SetEnabled(value);
}

int ToggleTarget::GetHashCode() const
{
    if (!target.Alive()) return 0;
    const Engine::HandleId id = target.id();
    // The generation fills the upper 32 bits and the index the lower: generation 2 with index 5
    // gives 8589934597 as the hash input.
    return static_cast<int>(std::hash<std::uint64_t>{}((std::uint64_t(id.generation) << 32) | id.index));
}

std::string ToggleTarget::ToString() const
{
    Engine::HandleTarget* live = target.Get();
    if (auto* object = dynamic_cast<Engine::GameObject*>(live)) return object->name();
    // typeid of the dereferenced pointer names the component's run-time class, not the base
    // Component.
    if (auto* component = dynamic_cast<Engine::Component*>(live))
        return component->gameObject().name() + " (" + Singleton::ShortTypeName(typeid(*component)) + ")";
    return "[Null]";
}

} // namespace Norvale::Objects
