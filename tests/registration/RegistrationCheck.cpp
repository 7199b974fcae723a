// Fails when the registration in Unreferenced.cpp was dropped by the linker.

#include "engine/data/ComponentRegistry.h"

#include <cstdio>

int main()
{
    if (!Engine::ComponentRegistry::Global().Find("LinkCheck.Unreferenced"))
    {
        std::fprintf(stderr, "LinkCheck.Unreferenced is not registered: the library was not linked whole\n");
        return 1;
    }
    return 0;
}
