/*
 * Wraps a stream in an AES layer that decrypts on load and encrypts on save. Both directions take
 * the key phrases and padding mode from the same fields, so a file reads back only with the
 * settings it was written with.
 */
#include "utility/savedata/EncryptionProcessor.h"

#include "engine/data/AssetTypeRegistry.h"
#include "engine/platform/AesStream.h"

#include <stdexcept>

namespace Norvale::SaveData
{

std::shared_ptr<Engine::InputStream> EncryptionProcessor::LoadData(std::shared_ptr<Engine::InputStream> input)
{
    // The key is derived anew on each call, so changed phrases affect only streams opened
    // afterwards.
    return std::make_shared<Engine::AesDecryptStream>(std::move(input),
                                                      Engine::AesKey::FromPhrases(primaryKey, secondaryKey),
                                                      static_cast<Engine::PaddingMode>(paddingMode));
}

std::shared_ptr<Engine::OutputStream>
EncryptionProcessor::SaveData(std::shared_ptr<Engine::OutputStream> output)
{
    return std::make_shared<Engine::AesEncryptStream>(std::move(output),
                                                      Engine::AesKey::FromPhrases(primaryKey, secondaryKey),
                                                      static_cast<Engine::PaddingMode>(paddingMode));
}

void EncryptionProcessor::CloseStream(Engine::InputStream& stream)
{
    // The type is checked before anything is closed, so a refused stream stays open. Each overload
    // accepts only its own direction's AES class.
    if (!dynamic_cast<Engine::AesDecryptStream*>(&stream))
        throw std::invalid_argument("EncryptionProcessor can't close a non CryptoStream object");
    stream.Close();
}

void EncryptionProcessor::CloseStream(Engine::OutputStream& stream)
{
    // Closing writes the last, padded block when it has not been written yet.
    if (!dynamic_cast<Engine::AesEncryptStream*>(&stream))
        throw std::invalid_argument("EncryptionProcessor can't close a non CryptoStream object");
    stream.Close();
}

} // namespace Norvale::SaveData

TOKIS_ASSET(Norvale::SaveData::EncryptionProcessor, "Norvale.SaveData.EncryptionProcessor");
