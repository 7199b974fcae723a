#pragma once
// One layer of a save file's processing chain (DataProcessingBlock.h): it decodes what it reads
// from the stream beneath and encodes what is written into it. The chain closes its layers from the
// innermost outwards through CloseStream.

#include "engine/data/SettingsAsset.h"
#include "engine/platform/Stream.h"

#include <memory>

namespace Norvale::SaveData
{

class DataProcessorBase : public Engine::SettingsAsset
{
public:
    virtual std::shared_ptr<Engine::InputStream> LoadData(std::shared_ptr<Engine::InputStream> input) = 0;
    virtual std::shared_ptr<Engine::OutputStream> SaveData(std::shared_ptr<Engine::OutputStream> output) = 0;
    // Finishes and closes a stream this processor answered.
    virtual void CloseStream(Engine::InputStream& stream) { stream.Close(); }
    virtual void CloseStream(Engine::OutputStream& stream) { stream.Close(); }
};

} // namespace Norvale::SaveData
