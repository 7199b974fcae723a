#pragma once
// A type asked for by a lookup (GetComponent<T>, FindFirstActive<T>, ...): which concrete component
// types are a T and where the T sits inside each. The answer for a pair is worked out once, with
// the first instance of the concrete type the lookup meets (one dynamic_cast), then kept in a table
// indexed by the concrete type's id, so lookups compare no type names. T may be a component type,
// a base of some, or an interface they implement.

#include "engine/core/ComponentType.h"
#include "engine/core/TypeIds.h"

#include <cstddef>
#include <cstdint>
#include <vector>

namespace Engine
{

class Component;
struct TypeQueryFamily;

class TypeQuery
{
public:
    static constexpr std::ptrdiff_t kUnknown = PTRDIFF_MIN;
    static constexpr std::ptrdiff_t kNotA = PTRDIFF_MIN + 1;

    using Probe = std::ptrdiff_t (*)(Component*);
    explicit TypeQuery(Probe probe) : id_(TypeIds<TypeQueryFamily>::Next()), probe_(probe) {}

    std::uint32_t id() const { return id_; }
    // Where the T is in `c` (bytes from the Component), or kNotA; `c` is a live component of its
    // concrete type, the first one met answers for all of them.
    std::ptrdiff_t OffsetIn(Component* c, std::uint32_t typeId)
    {
        if (typeId < offsets_.size())
            if (std::ptrdiff_t known = offsets_[typeId]; known != kUnknown) return known;
        return Learn(c, typeId);
    }

private:
    std::ptrdiff_t Learn(Component* c, std::uint32_t typeId);

    std::uint32_t id_;
    Probe probe_;
    std::vector<std::ptrdiff_t> offsets_; // by concrete type id
};

template <class T> TypeQuery& TypeQueryOf()
{
    static TypeQuery query(
        [](Component* c) -> std::ptrdiff_t
        {
            T* t = dynamic_cast<T*>(c);
            return t ? reinterpret_cast<std::intptr_t>(t) - reinterpret_cast<std::intptr_t>(c)
                     : TypeQuery::kNotA;
        });
    return query;
}

template <class T> T* AdjustTo(Component* c, std::ptrdiff_t offset)
{
    return reinterpret_cast<T*>(reinterpret_cast<std::intptr_t>(c) + offset);
}

} // namespace Engine
