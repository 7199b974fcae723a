#pragma once
// A store of integer, float, text and bool values under text keys, so a component can keep a few
// values in the local store or in a save profile without knowing which. Writes answer false when
// the value was not stored.

#include <string>
#include <string_view>

namespace Norvale::Utility
{

class IKeyedData
{
public:
    virtual ~IKeyedData() = default;

    virtual bool ContainsKey(std::string_view _key) = 0;
    virtual bool DeleteKey(std::string_view _key) = 0;
    virtual void ClearKeys() = 0;
    virtual int ReadKeyedInt(std::string_view _key, int _defaultValue = 0) = 0;
    virtual float ReadKeyedFloat(std::string_view _key, float _defaultValue = 0) = 0;
    virtual std::string ReadKeyedString(std::string_view _key, std::string_view _defaultValue = "") = 0;
    virtual bool ReadKeyedBool(std::string_view _key, bool _defaultValue = false) = 0;
    virtual bool WriteKey(std::string_view _key, int _value) = 0;
    virtual bool WriteKey(std::string_view _key, float _value) = 0;
    virtual bool WriteKey(std::string_view _key, std::string_view _value) = 0;
    virtual bool WriteKey(std::string_view _key, bool _value) = 0;
    // A literal text is a text, not a bool.
    bool WriteKey(std::string_view _key, const char* _value)
    {
        return WriteKey(_key, std::string_view(_value));
    }
};

} // namespace Norvale::Utility
