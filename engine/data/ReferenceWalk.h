#pragma once
// A field visitor that meets every reference a component's authored fields hold, in the order the
// type's visitor reaches them: Handle<T> fields (inside lists, text maps and nested records too),
// the targets and object arguments of event-binding rows, and the assets of AssetRef fields. Two
// instances of one type whose lists have the same lengths meet their references in the same order,
// which is how a template copy finds, for each of its references, the one of the original
// (TemplatePrototype.h).

#include "engine/data/FieldReader.h"

#include <type_traits>

namespace Engine
{

class Asset;

class ReferenceWalk
{
public:
    // `assign` sets the field (a Handle<T>) to a target of the field's type; `assignExact`, where
    // not null, does the same for a component known to be a T, without a cast through the hierarchy.
    virtual void OnHandle(void* field, HandleId current, SceneReferences::Assign assign,
                          void (*assignExact)(void* field, Component* target)) = 0;
    virtual void OnAsset(const Asset* asset) = 0;

    template <class F> void operator()(const char*, F& field) { Walk(field); }

    template <class F> void Walk(F& field)
    {
        if constexpr (Detail::IsHandle<F>::value)
        {
            using T = std::remove_cv_t<std::remove_pointer_t<decltype(field.Get())>>;
            void (*exact)(void*, Component*) = nullptr;
            if constexpr (Detail::ReachedFromComponent<T>) exact = &Detail::AssignExactHandle<T>;
            OnHandle(&field, field.id(), &Detail::AssignHandle<T>, exact);
        }
        else if constexpr (IsAssetRef<F>::value)
            OnAsset(field.Get());
        else if constexpr (std::is_same_v<F, EventBinding>)
            for (EventBinding::Row& row : field.rows())
            {
                Walk(row.target);
                Walk(row.arg.objectValue);
            }
        else if constexpr (Detail::IsVector<F>::value)
        {
            if constexpr (MayRefer<F>())
                for (auto& element : field)
                    Walk(element);
        }
        else if constexpr (Detail::IsTextMap<F>::value)
        {
            if constexpr (MayRefer<F>())
                for (auto& entry : field)
                    Walk(entry.second);
        }
        else if constexpr (HasFields<F>)
            field.Fields(*this);
    }

protected:
    ~ReferenceWalk() = default;

private:
    // False for what can hold no reference (numbers, texts, lists of them): no need to walk it.
    template <class F> static constexpr bool MayRefer()
    {
        if constexpr (Detail::IsHandle<F>::value || IsAssetRef<F>::value || std::is_same_v<F, EventBinding> ||
                      HasFields<F>)
            return true;
        else if constexpr (Detail::IsVector<F>::value && !std::is_same_v<F, std::vector<bool>>)
            return MayRefer<typename F::value_type>();
        else if constexpr (Detail::IsTextMap<F>::value)
            return MayRefer<typename F::mapped_type>();
        else
            return false;
    }
};

} // namespace Engine
