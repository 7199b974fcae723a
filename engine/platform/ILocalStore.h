#pragma once
// The platform's local key-value store: integers, floats and texts under text keys, kept across runs.
//
// A value reads back only as the type it was written as: asked as another type, or missing, the
// caller's default comes back. Writing a key with another type replaces the value and its type.

#include <string>
#include <string_view>

namespace Engine
{

class ILocalStore
{
public:
    virtual ~ILocalStore() = default;

    virtual int GetInt(std::string_view key, int defaultValue = 0) = 0;
    virtual float GetFloat(std::string_view key, float defaultValue = 0.0f) = 0;
    virtual std::string GetString(std::string_view key, std::string_view defaultValue = "") = 0;

    virtual void SetInt(std::string_view key, int value) = 0;
    virtual void SetFloat(std::string_view key, float value) = 0;
    virtual void SetString(std::string_view key, std::string_view value) = 0;

    virtual bool HasKey(std::string_view key) = 0;
    virtual void DeleteKey(std::string_view key) = 0;
    virtual void DeleteAll() = 0;
};

} // namespace Engine
