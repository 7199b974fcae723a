#pragma once
// AES-256-CBC: the key is the SHA-256 of primaryKey's UTF-8 bytes, the initialisation vector the MD5
// of secondaryKey's; paddingMode as stored (1 none, 2 PKCS#7, 3 zeros, 4 ANSI X9.23, 5 ISO 10126).
// The pass phrases come from the authored asset; they are never logged.

#include "utility/savedata/DataProcessorBase.h"

#include <string>

namespace Norvale::SaveData
{

class EncryptionProcessor final : public DataProcessorBase
{
public:
    std::string primaryKey;
    std::string secondaryKey;
    int paddingMode = 2;

    template <class V> void Fields(V& v)
    {
        v("primaryKey", primaryKey);
        v("secondaryKey", secondaryKey);
        v("paddingMode", paddingMode);
    }

    std::shared_ptr<Engine::InputStream> LoadData(std::shared_ptr<Engine::InputStream> input) override;
    std::shared_ptr<Engine::OutputStream> SaveData(std::shared_ptr<Engine::OutputStream> output) override;
    // std::invalid_argument for a stream that is not one of the AES streams.
    void CloseStream(Engine::InputStream& stream) override;
    void CloseStream(Engine::OutputStream& stream) override;
};

} // namespace Norvale::SaveData
