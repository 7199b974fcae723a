#pragma once
// IKeyedData straight over the platform's local key-value store (Engine::LocalStore), keys used
// verbatim. Every instance works on the one store; `Instance` is the shared one. A bool is stored
// as the integer 1 or 0 and reads true for any non-zero integer. A write the store could not make
// answers false with an error logged; ClearKeys empties the whole store, the game's keys included.

#include "utility/data/IKeyedData.h"

namespace Norvale::Utility
{

class KeyedLocalPrefs : public IKeyedData
{
public:
    static KeyedLocalPrefs Instance;

    bool ContainsKey(std::string_view _key) override;
    bool DeleteKey(std::string_view _key) override;
    void ClearKeys() override;
    int ReadKeyedInt(std::string_view _key, int _defaultValue = 0) override;
    float ReadKeyedFloat(std::string_view _key, float _defaultValue = 0) override;
    std::string ReadKeyedString(std::string_view _key, std::string_view _defaultValue = "") override;
    bool ReadKeyedBool(std::string_view _key, bool _defaultValue = false) override;
    bool WriteKey(std::string_view _key, int _value) override;
    bool WriteKey(std::string_view _key, float _value) override;
    bool WriteKey(std::string_view _key, std::string_view _value) override;
    bool WriteKey(std::string_view _key, bool _value) override;
    using IKeyedData::WriteKey;
};

} // namespace Norvale::Utility
