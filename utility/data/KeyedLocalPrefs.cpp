/*
 * Passes keyed reads and writes to whichever local store is current at the time of the call,
 * keeping no state of its own. Writes and single deletes run through one guard that turns an
 * exception into a logged error and a false answer. Reads and the clearing of the store call it
 * directly, so an exception there reaches the caller.
 */
#include "utility/data/KeyedLocalPrefs.h"

#include "engine/core/Log.h"
#include "engine/platform/LocalStore.h"

#include <exception>

namespace Norvale::Utility
{

KeyedLocalPrefs KeyedLocalPrefs::Instance;

namespace
{

// A store that throws lost the write: say so and answer false.
template <class F> bool Guarded(std::string_view what, std::string_view key, F&& write)
{
    try
    {
        // The store is fetched inside the try, so a failure to get it is reported like a failed
        // write.
        write(Engine::LocalStore::Get());
        return true;
    }
    catch (const std::exception& e)
    {
        Engine::Log::Error("KeyedLocalPrefs could not {0} the key '{1}': {2}", what, key, e.what());
        return false;
    }
}

} // namespace

bool KeyedLocalPrefs::ContainsKey(std::string_view _key)
{
    return Engine::LocalStore::Get().HasKey(_key);
}

bool KeyedLocalPrefs::DeleteKey(std::string_view _key)
{
    // An absent key answers false without an error in the log.
    if (!ContainsKey(_key)) return false;
    return Guarded("delete", _key, [&](Engine::ILocalStore& store) { store.DeleteKey(_key); });
}

void KeyedLocalPrefs::ClearKeys()
{
    Engine::LocalStore::Get().DeleteAll();
}

int KeyedLocalPrefs::ReadKeyedInt(std::string_view _key, int _defaultValue)
{
    return Engine::LocalStore::Get().GetInt(_key, _defaultValue);
}

float KeyedLocalPrefs::ReadKeyedFloat(std::string_view _key, float _defaultValue)
{
    return Engine::LocalStore::Get().GetFloat(_key, _defaultValue);
}

std::string KeyedLocalPrefs::ReadKeyedString(std::string_view _key, std::string_view _defaultValue)
{
    return Engine::LocalStore::Get().GetString(_key, _defaultValue);
}

bool KeyedLocalPrefs::ReadKeyedBool(std::string_view _key, bool _defaultValue)
{
    // The default travels as 1 or 0 too: an absent key with default true reads 1, hence true,
    // while a stored 0 stays false.
    return Engine::LocalStore::Get().GetInt(_key, _defaultValue ? 1 : 0) != 0;
}

bool KeyedLocalPrefs::WriteKey(std::string_view _key, int _value)
{
    return Guarded("write", _key, [&](Engine::ILocalStore& store) { store.SetInt(_key, _value); });
}

bool KeyedLocalPrefs::WriteKey(std::string_view _key, float _value)
{
    return Guarded("write", _key, [&](Engine::ILocalStore& store) { store.SetFloat(_key, _value); });
}

bool KeyedLocalPrefs::WriteKey(std::string_view _key, std::string_view _value)
{
    return Guarded("write", _key, [&](Engine::ILocalStore& store) { store.SetString(_key, _value); });
}

bool KeyedLocalPrefs::WriteKey(std::string_view _key, bool _value)
{
    // The conditional yields an int and so picks the integer overload; passing the bool itself
    // would call this method again without end.
    return WriteKey(_key, _value ? 1 : 0);
}

} // namespace Norvale::Utility
