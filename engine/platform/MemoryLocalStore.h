/*
 * Keeps all values in one map from key to a variant, whose active type is the one last written;
 * that makes the typed reads strict. The contents go with the object.
 */
#pragma once
// The in-memory local store: the test double of SqliteLocalStore, with the same semantics.

#include "engine/platform/ILocalStore.h"

#include <map>
#include <variant>

namespace Engine
{

class MemoryLocalStore final : public ILocalStore
{
public:
    int GetInt(std::string_view key, int defaultValue = 0) override;
    float GetFloat(std::string_view key, float defaultValue = 0.0f) override;
    std::string GetString(std::string_view key, std::string_view defaultValue = "") override;

    void SetInt(std::string_view key, int value) override;
    void SetFloat(std::string_view key, float value) override;
    void SetString(std::string_view key, std::string_view value) override;

    bool HasKey(std::string_view key) override;
    void DeleteKey(std::string_view key) override;
    void DeleteAll() override;

private:
    using Value = std::variant<int, float, std::string>;

    void Set(std::string_view key, Value value);

    // std::less<> lets find take a string_view as it is; the default comparison would need a
    // std::string for each lookup.
    std::map<std::string, Value, std::less<>> values_;
};

} // namespace Engine
