#pragma once
// An authored reference to any engine object: an object or component of the same scene file
// ({"object": <id>}) or an asset by its content path ({"asset": "Resources/....asset"}).

#include "engine/core/Handle.h"
#include "engine/data/Asset.h"
#include "engine/data/AssetRef.h"

namespace Norvale::Objects
{

struct ObjectReference
{
    Engine::Handle<Engine::HandleTarget> object;
    Engine::AssetRef<Engine::Asset> asset;

    // The live target; null when unset or destroyed.
    Engine::HandleTarget* Get() const
    {
        if (object) return object.Get();
        return asset.Get();
    }
    // Set, whatever became of the target.
    bool IsSet() const { return static_cast<bool>(object) || !asset.empty(); }
    void Set(Engine::HandleTarget* target)
    {
        object.Reset();
        asset = {};
        if (auto* a = dynamic_cast<Engine::Asset*>(target))
            asset = Engine::AssetRef<Engine::Asset>(a);
        else
            object = Engine::Handle<Engine::HandleTarget>(target);
    }

    template <class V> void Fields(V& v)
    {
        v("object", object);
        v("asset", asset);
    }
};

} // namespace Norvale::Objects
