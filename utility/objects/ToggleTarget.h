#pragma once
// A switchable reference: a scene object (its own active flag) or a component (its enabled
// switch). Anything else, an asset for one, is not usable and is stored as none. A target that has
// been destroyed reads Enabled false and ignores writes. Authored as the id of an object or
// component of the same scene file.

#include "engine/core/Handle.h"

#include <string>

namespace Norvale::Objects
{

class ToggleTarget
{
public:
    ToggleTarget() = default;
    explicit ToggleTarget(Engine::HandleTarget* t) { SetTarget(t); }

    Engine::HandleTarget* Target() const { return target.Get(); }
    void SetTarget(Engine::HandleTarget* t)
    {
        target = IsTypeUsable(t) ? Engine::Handle<Engine::HandleTarget>(t) : nullptr;
    }

    bool Valid() const { return target.Alive(); }
    bool Enabled() const;
    void SetEnabled(bool value) const;

    static bool IsTypeUsable(const Engine::HandleTarget* object);

    int GetHashCode() const;
    std::string ToString() const;

    template <class V> void Fields(V& v) { v("target", target); }

private:
    Engine::Handle<Engine::HandleTarget> target;
};

} // namespace Norvale::Objects
