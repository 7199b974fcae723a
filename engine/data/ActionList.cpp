#include "engine/data/ActionList.h"

namespace Engine
{

void ActionTable::Add(BindingAction action)
{
    // A later entry of the same name (a derived type's) replaces the base type's.
    auto shared = std::make_shared<const BindingAction>(std::move(action));
    for (auto& existing : actions_)
        if (existing->name == shared->name)
        {
            existing = std::move(shared);
            return;
        }
    actions_.push_back(std::move(shared));
}

std::shared_ptr<const BindingAction> ActionTable::Find(std::string_view name) const
{
    for (const auto& a : actions_)
        if (a->name == name) return a;
    return nullptr;
}

std::string ActionTable::Names() const
{
    std::string names;
    for (const auto& a : actions_)
    {
        if (!names.empty()) names += ", ";
        names += a->name;
    }
    return names;
}

} // namespace Engine
