#pragma once
// A type asked for by a lookup (GetComponent<T>, FindFirstActive<T>, ...): which concrete component
// types are a T and where the T sits inside each. The answer for a pair is worked out once, with
// the first instance of the concrete type the lookup meets, then kept in a table
// indexed by the concrete type's id, so lookups compare no type names. T may be a component type,
// a base of some, or an interface they implement.
//
// The first answer for a pair comes from the concrete type's list of bases, read once from its RTTI
// and searched by type hash; the dynamic_cast decides only where that list cannot (virtual,
// non-public or repeated bases).

#include "engine/core/ComponentType.h"
#include "engine/core/TypeIds.h"

#include <cstddef>
#include <cstdint>
#include <typeinfo>
#include <vector>

namespace Engine
{

class Component;
struct TypeQueryFamily;

namespace Detail
{
// A hash of a type that equal type_info objects share (a mix of its name's bytes).
std::size_t TypeHash(const std::type_info& type);
} // namespace Detail

class TypeQuery
{
public:
    static constexpr std::ptrdiff_t kUnknown = PTRDIFF_MIN;
    static constexpr std::ptrdiff_t kNotA = PTRDIFF_MIN + 1;

    using Probe = std::ptrdiff_t (*)(Component*);
    // `probe` is the dynamic_cast to the queried type, `type` that type: a concrete type is
    // checked against the list of its bases (worked out once per concrete type), and only a type
    // whose bases that list cannot settle (a virtual or non-public base, a repeated one) is probed.
    TypeQuery(Probe probe, const std::type_info& type)
        : id_(TypeIds<TypeQueryFamily>::Next()), probe_(probe), type_(&type), hash_(Detail::TypeHash(type))
    {
    }

    std::uint32_t id() const { return id_; }
    // Where the T is in `c` (bytes from the Component), or kNotA; `c` is a live component of its
    // concrete type, the first one met answers for all of them.
    std::ptrdiff_t OffsetIn(Component* c, std::uint32_t typeId)
    {
        if (typeId < offsets_.size())
            if (std::ptrdiff_t known = offsets_[typeId]; known != kUnknown) return known;
        return Learn(c, typeId);
    }

    // The answers learnt so far, by concrete type id (kUnknown where none is yet), for a walk that
    // reads them without calls: `knownCount` ends the table.
    const std::ptrdiff_t* known() const { return offsets_.data(); }
    std::size_t knownCount() const { return offsets_.size(); }

private:
    std::ptrdiff_t Learn(Component* c, std::uint32_t typeId);

    std::uint32_t id_;
    Probe probe_;
    const std::type_info* type_;
    std::size_t hash_;                    // Detail::TypeHash(*type_): most bases are told apart by it alone
    std::vector<std::ptrdiff_t> offsets_; // by concrete type id
};

namespace Detail
{
// Where a base of `c`'s dynamic type (`type`, whose TypeHash is `hash`) sits, in bytes from the
// Component: TypeQuery::kNotA when it is none of its bases, TypeQuery::kUnknown when the base list
// of that type cannot tell (then only a dynamic_cast can). `typeId` is `c`'s component type id,
// under which the list is kept.
std::ptrdiff_t BaseOffset(Component* c, std::uint32_t typeId, const std::type_info& type, std::size_t hash);
} // namespace Detail

template <class T> TypeQuery& TypeQueryOf()
{
    static TypeQuery query(
        [](Component* c) -> std::ptrdiff_t
        {
            T* t = dynamic_cast<T*>(c);
            return t ? reinterpret_cast<std::intptr_t>(t) - reinterpret_cast<std::intptr_t>(c)
                     : TypeQuery::kNotA;
        },
        typeid(T));
    return query;
}

template <class T> T* AdjustTo(Component* c, std::ptrdiff_t offset)
{
    return reinterpret_cast<T*>(reinterpret_cast<std::intptr_t>(c) + offset);
}

} // namespace Engine
