#pragma once
// A settings field naming an engine object (a component, scene object or asset) read back as the
// interface T, with a run-time override that takes precedence. Each use declares a small final
// subclass so scene and asset files can hold it:
//
//     class KeyedDataInterface final : public SerialisableInterface<IKeyedData> {};
//
// Authored as {"reference": {"object": <id>}} in scene files or {"reference": {"asset": "<path>"}}.
// Interface() answers null for a destroyed target; the bool test stays a presence test: it answers
// whether the holder was given something that implements T, even if that object has since gone.

#include "utility/objects/ObjectReference.h"

#include <typeinfo>

namespace Norvale::Objects
{

class SerialisableInterfaceBase
{
public:
    virtual ~SerialisableInterfaceBase() = default;

    template <class V> void Fields(V& v) { v("reference", reference); }

protected:
    ObjectReference reference;
};

template <class T> class SerialisableInterface : public SerialisableInterfaceBase
{
public:
    // The override when set; else the reference when its live object implements T; else null.
    T* Interface() const
    {
        if (overrideInterface) return overrideInterface;
        Engine::HandleTarget* target = reference.Get();
        if (!target) return nullptr;
        T* resolved = dynamic_cast<T*>(target);
        seenImplementing_ = resolved != nullptr;
        return resolved;
    }
    // Stores the override only (not owned: it must outlive its use here); null brings the
    // reference back into force.
    void SetInterface(T* value) { overrideInterface = value; }

    template <class U>
    requires std::is_base_of_v<T, U> && std::is_base_of_v<Engine::HandleTarget, U>
    void SetReference(U* value)
    {
        reference.Set(value);
        seenImplementing_ = value != nullptr;
    }

    operator T*() const { return Interface(); }
    explicit operator bool() const
    {
        if (Interface()) return true;
        return reference.IsSet() && !reference.Get() && seenImplementing_;
    }

    static const std::type_info& GetInterfaceType() { return typeid(T); }

protected:
    T* overrideInterface = nullptr;

private:
    mutable bool seenImplementing_ = false;
};

} // namespace Norvale::Objects
