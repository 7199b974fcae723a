#pragma once
// The lookup of a component type that nothing derives from (declared final): a component is one
// exactly when its type's id is that type's, so the search compares ids and learns nothing. The UI
// asks for such types on every level of a walk up the hierarchy (parents' rectangles, canvases
// above a graphic), where a general lookup's table reads add up. Same answer as GetComponent<T>:
// the first live one.

#include "engine/core/ComponentType.h"
#include "engine/core/GameObject.h"

#include <atomic>
#include <cstdint>
#include <type_traits>

namespace Engine
{

namespace Detail
{
// The type's id plus one, 0 until the first lookup: read with a plain load, not a guarded static.
template <class T> inline constinit std::atomic<std::uint32_t> gFinalIdPlusOne{0};

template <class T> T* FinalComponentIn(const GameObject& o, std::uint32_t id)
{
    for (std::size_t i = 0, n = o.componentCount(); i < n; ++i)
    {
        Component* c = o.component(i);
        if (c->typeId() == id && !c->IsDead()) return static_cast<T*>(c);
    }
    return nullptr;
}

template <class T> [[gnu::noinline, gnu::cold]] T* FinalComponentFirst(const GameObject& o)
{
    const std::uint32_t id = TypeInfoOf<T>().id;
    gFinalIdPlusOne<T>.store(id + 1, std::memory_order_relaxed);
    return FinalComponentIn<T>(o, id);
}
} // namespace Detail

template <class T> T* FinalComponentOf(const GameObject& o)
{
    static_assert(std::is_final_v<T>, "a type something derives from is not known by its id alone");
    const std::uint32_t idPlusOne = Detail::gFinalIdPlusOne<T>.load(std::memory_order_relaxed);
    if (idPlusOne == 0) [[unlikely]]
        return Detail::FinalComponentFirst<T>(o);
    return Detail::FinalComponentIn<T>(o, idPlusOne - 1);
}

} // namespace Engine
