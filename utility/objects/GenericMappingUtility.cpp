/*
 * Supplies the switch and collect steps that the header's SetActive template receives as function
 * pointers, one pair for object rows and one for target rows. In persist mode the chosen row's
 * live objects are collected first, and switching the other rows off passes over them, so a shared
 * object is not turned off and on again.
 */
#include "utility/objects/GenericMappingUtility.h"

namespace Norvale::Objects
{

void GenericMappingUtility::SwitchObjects(const std::vector<Engine::Handle<Engine::GameObject>>& objects,
                                          bool on, const Keep* keep)
{
    for (const auto& handle : objects)
    {
        Engine::GameObject* object = handle.Get();
        if (!object || (keep && keep->count(object))) continue;
        if (object->activeSelf() != on) object->SetActive(on);
    }
}

void GenericMappingUtility::SwitchTargets(const std::vector<ToggleTarget>& targets, bool on, const Keep* keep)
{
    for (const ToggleTarget& target : targets)
    {
        // A dead target yields null, which TargetsOf does not collect, so it goes on to
        // SetEnabled, which ignores it.
        if (keep && keep->count(target.Target())) continue;
        target.SetEnabled(on);
    }
}

GenericMappingUtility::Keep
GenericMappingUtility::ObjectsOf(const std::vector<Engine::Handle<Engine::GameObject>>& objects)
{
    Keep keep;
    for (const auto& handle : objects)
        if (Engine::GameObject* object = handle.Get()) keep.insert(object);
    return keep;
}

GenericMappingUtility::Keep GenericMappingUtility::TargetsOf(const std::vector<ToggleTarget>& targets)
{
    Keep keep;
    for (const ToggleTarget& target : targets)
        if (Engine::HandleTarget* live = target.Target()) keep.insert(live);
    return keep;
}

} // namespace Norvale::Objects
