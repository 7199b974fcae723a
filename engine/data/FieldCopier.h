#pragma once
// Copies a component's authored fields from one instance to another of the same type, through the
// type's field visitor: template instancing makes each copy as a fresh construction plus the
// fields a read of the text would have set (TemplatePrototype.h). Members that are not fields keep
// what the constructor gave, exactly as when the fields are read from text, so nothing the copy
// must own (events, subscriptions, run-time state) is shared with the original.
//
// A field is copied whole by copy assignment, nested records and lists included; references to
// objects and components are copied as they are and re-pointed afterwards (ReferenceWalk.h). A
// type whose visitor reaches a field outside the instance itself, or a field that cannot be
// copy-assigned, cannot be copied this way: CopyComponent answers null and the caller reads the
// text instead.

#include "engine/core/Component.h"
#include "engine/data/Fields.h"

#include <cstdint>
#include <memory>
#include <type_traits>

namespace Engine
{

class FieldCopier
{
public:
    // `from` and `to` are the addresses of two complete objects of one type of `size` bytes.
    FieldCopier(const void* from, void* to, std::size_t size)
        : from_(reinterpret_cast<std::uintptr_t>(from)), to_(reinterpret_cast<std::uintptr_t>(to)),
          size_(size)
    {
    }

    template <class F> void operator()(const char*, F& field)
    {
        if constexpr (!std::is_copy_assignable_v<F>)
            ok_ = false;
        else
        {
            // The same field of the other instance sits at the same offset.
            auto at = reinterpret_cast<std::uintptr_t>(std::addressof(field));
            if (at < to_ || at - to_ + sizeof(F) > size_)
            {
                ok_ = false;
                return;
            }
            field = *reinterpret_cast<const F*>(from_ + (at - to_));
        }
    }

    bool ok() const { return ok_; }

private:
    std::uintptr_t from_;
    std::uintptr_t to_;
    std::size_t size_;
    bool ok_ = true;
};

// A fresh T with the authored fields of `from` (a T); null when T cannot be copied field by field.
template <class T> std::unique_ptr<Component> CopyComponent(const Component& from)
{
    auto made = std::make_unique<T>();
    if constexpr (HasFields<T>)
    {
        FieldCopier copier(&static_cast<const T&>(from), made.get(), sizeof(T));
        made->Fields(copier);
        if (!copier.ok()) return nullptr;
    }
    return made;
}

} // namespace Engine
