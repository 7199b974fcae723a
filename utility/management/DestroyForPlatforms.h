#pragma once
// Switches its scene object off, each time it becomes enabled, on the platforms listed. The two
// flags are for the editor and build tooling; the run time reads only destroyOnPlatforms.

#include "engine/core/Component.h"
#include "utility/management/PlatformFlags.h"

namespace Norvale::Management
{

class DestroyForPlatforms final : public Engine::Component
{
public:
    bool DebugEnable() const { return debugEnable; }
    void SetDebugEnable(bool value) { debugEnable = value; }
    bool RemoveComponentWhenValid() const { return removeComponentWhenValid; }
    void SetRemoveComponentWhenValid(bool value) { removeComponentWhenValid = value; }
    const PlatformFlags& DestroyOnPlatforms() const { return destroyOnPlatforms; }
    void SetDestroyOnPlatforms(PlatformFlags value) { destroyOnPlatforms = value; }

    template <class V> void Fields(V& v)
    {
        v("debugEnable", debugEnable);
        v("removeComponentWhenValid", removeComponentWhenValid);
        v("destroyOnPlatforms", destroyOnPlatforms);
    }

    void OnEnable() override;

private:
    bool debugEnable = false;
    bool removeComponentWhenValid = true;
    PlatformFlags destroyOnPlatforms;
};

} // namespace Norvale::Management
