#pragma once
// The application's local key-value store, as the platform offers one store per app. The runner
// sets the durable store; tests set a memory one.

#include "engine/platform/ILocalStore.h"

namespace Engine
{

class LocalStore
{
public:
    // Without a store set, an error is logged once and a memory store serves, so nothing crashes
    // and the missing wiring is seen.
    static ILocalStore& Get();
    static void Set(ILocalStore* store);
};

} // namespace Engine
