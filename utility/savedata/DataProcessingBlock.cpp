/*
 * Replaces the whole processor chain of a save file: the old list is cleared first, so a second
 * call does not append and an empty vector leaves no processors.
 */
#include "utility/savedata/DataProcessingBlock.h"

#include "engine/data/AssetTypeRegistry.h"

namespace Norvale::SaveData
{

void DataProcessingBlock::AssignProcessors(const std::vector<DataProcessorBase*>& given)
{
    processors.clear();
    for (DataProcessorBase* processor : given)
        if (processor && !processor->IsDead()) processors.emplace_back(processor);
}

} // namespace Norvale::SaveData

TOKIS_ASSET(Norvale::SaveData::DataProcessingBlock, "Norvale.SaveData.DataProcessingBlock");
