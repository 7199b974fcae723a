/*
 * Keeps one process-wide pointer, which Get follows and Set and Scope overwrite. Nothing here owns
 * the store or takes a lock, so the caller must keep it alive while it is set.
 */
#include "engine/platform/LocalStore.h"

#include "engine/core/Log.h"
#include "engine/platform/MemoryLocalStore.h"

namespace Engine
{
namespace
{
ILocalStore* gStore = nullptr;
}

ILocalStore& LocalStore::Get()
{
    if (!gStore)
    {
        static MemoryLocalStore fallback;
        static bool warned = false;
        if (!warned)
        {
            warned = true;
            Log::Error("No local store is set: values are kept in memory only and are lost at exit");
        }
        return fallback;
    }
    return *gStore;
}

void LocalStore::Set(ILocalStore* store)
{
    gStore = store;
}

// The old pointer is saved before the body overwrites it, so nested scopes unwind in order.
LocalStore::Scope::Scope(ILocalStore& store) : previous_(gStore)
{
    gStore = &store;
}

LocalStore::Scope::~Scope()
{
    gStore = previous_;
}

} // namespace Engine
