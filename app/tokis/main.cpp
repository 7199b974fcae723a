#include "engine/core/Log.h"

int main()
{
    Engine::Log::Info("tokis");
    return 0;
}
