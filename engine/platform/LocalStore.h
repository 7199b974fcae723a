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

    // Sets `store` while it lives and then puts back the one set before, so the global is cleared
    // on every way out, an exception included, before the store it points at goes. Declare it
    // right after the store.
    class Scope
    {
    public:
        explicit Scope(ILocalStore& store);
        ~Scope();
        Scope(const Scope&) = delete;
        Scope& operator=(const Scope&) = delete;

    private:
        ILocalStore* previous_;
    };
};

} // namespace Engine
