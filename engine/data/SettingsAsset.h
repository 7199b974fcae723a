#pragma once
// The base of authored settings assets: a record of fields listed by the type's field visitor
// (base types first), read from a ".asset" file under content/:
//
//     {"type": "Norvale.Ads.AdsOverrides", "fields": {"bufferSeconds": 30}}
//
// Register the type beside its code with TOKIS_ASSET(Norvale::Ads::AdsOverrides,
// "Norvale.Ads.AdsOverrides") (AssetTypeRegistry.h). As in scene files, an unknown field name is an
// error; a field missing from the file keeps the value the constructor gave it.

#include "engine/data/Asset.h"

namespace Engine
{

class SettingsAsset : public Asset
{
public:
    template <class V> void Fields(V&) {}
};

} // namespace Engine
