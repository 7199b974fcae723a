/*
 * Runs an installer's InstallBindings against a container that records into a list.
 */
#include "engine/di/MonoInstaller.h"

#include "engine/di/DiContainer.h"

namespace Engine::DI
{

void MonoInstaller::DeclareBindings(BindingList& list)
{
    DiContainer recorder(world(), list);
    InstallBindings(recorder);
}

} // namespace Engine::DI
