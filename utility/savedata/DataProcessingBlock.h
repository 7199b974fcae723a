#pragma once
// The ordered processors of a save file: the first is the outermost layer on disk, the last is
// applied to the profile's text first.

#include "engine/data/AssetRef.h"
#include "engine/data/SettingsAsset.h"
#include "utility/savedata/DataProcessorBase.h"

#include <vector>

namespace Norvale::SaveData
{

class DataProcessingBlock final : public Engine::SettingsAsset
{
public:
    std::vector<Engine::AssetRef<DataProcessorBase>> processors;

    template <class V> void Fields(V& v) { v("processors", processors); }

    const std::vector<Engine::AssetRef<DataProcessorBase>>& Processors() const { return processors; }
    // Keeps the order and drops missing (null or destroyed) entries.
    void AssignProcessors(const std::vector<DataProcessorBase*>& given);
};

} // namespace Norvale::SaveData
