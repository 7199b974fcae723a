#pragma once
// Profile to the bytes of its text and back. Both close the stream they are given.

#include "engine/platform/Stream.h"

#include <memory>
#include <string>

namespace Norvale::SaveData
{

class DataProfile;

class IProfileSerialiser
{
public:
    virtual ~IProfileSerialiser() = default;
    virtual bool SerialiseProfile(Engine::OutputStream& output, DataProfile& profile) = 0;
    virtual bool DeserialiseProfile(Engine::InputStream& input, DataProfile& profile) = 0;
    virtual std::string DisplayText() const = 0;
};

// JSON text written as UTF-8 with a byte-order mark; blank text is refused both ways.
class JsonProfileSerialiser : public IProfileSerialiser
{
public:
    bool SerialiseProfile(Engine::OutputStream& output, DataProfile& profile) override;
    bool DeserialiseProfile(Engine::InputStream& input, DataProfile& profile) override;
    virtual std::string GetProfileJSON(DataProfile& profile) = 0;
    virtual bool DeserialiseFromJSON(const std::string& text, DataProfile& profile) = 0;
};

// The engine's field-name serialiser: compact, members in declaration order.
class EngineJsonProfileSerialiser : public JsonProfileSerialiser
{
public:
    std::string GetProfileJSON(DataProfile& profile) override;
    bool DeserialiseFromJSON(const std::string& text, DataProfile& profile) override;
    std::string DisplayText() const override { return "Norvale.SaveData.EngineJsonProfileSerialiser"; }
};

} // namespace Norvale::SaveData
