/*
 * Each getter finds the key and asks the variant for exactly its own type, so a stored int 3 read
 * as a float gives the caller's default, not 3.0. The setters all go through Set, which replaces
 * the value and its type together. Texts are returned as copies, so later writes do not disturb
 * them.
 */
#include "engine/platform/MemoryLocalStore.h"

namespace Engine
{

int MemoryLocalStore::GetInt(std::string_view key, int defaultValue)
{
    auto it = values_.find(key);
    if (it == values_.end()) return defaultValue;
    const int* value = std::get_if<int>(&it->second);
    return value ? *value : defaultValue;
}

float MemoryLocalStore::GetFloat(std::string_view key, float defaultValue)
{
    auto it = values_.find(key);
    if (it == values_.end()) return defaultValue;
    const float* value = std::get_if<float>(&it->second);
    return value ? *value : defaultValue;
}

std::string MemoryLocalStore::GetString(std::string_view key, std::string_view defaultValue)
{
    auto it = values_.find(key);
    if (it == values_.end()) return std::string(defaultValue);
    const std::string* value = std::get_if<std::string>(&it->second);
    return value ? *value : std::string(defaultValue);
}

void MemoryLocalStore::SetInt(std::string_view key, int value)
{
    Set(key, value);
}

void MemoryLocalStore::SetFloat(std::string_view key, float value)
{
    Set(key, value);
}

void MemoryLocalStore::SetString(std::string_view key, std::string_view value)
{
    // Copied here because a view would dangle once the caller's text is gone.
    Set(key, std::string(value));
}

bool MemoryLocalStore::HasKey(std::string_view key)
{
    return values_.find(key) != values_.end();
}

void MemoryLocalStore::DeleteKey(std::string_view key)
{
    auto it = values_.find(key);
    if (it != values_.end()) values_.erase(it);
}

void MemoryLocalStore::DeleteAll()
{
    values_.clear();
}

void MemoryLocalStore::Set(std::string_view key, Value value)
{
    // Looked up by view first, so a key string is built only for a new key.
    auto it = values_.find(key);
    if (it == values_.end())
        values_.emplace(std::string(key), std::move(value));
    else
        it->second = std::move(value);
}

} // namespace Engine
