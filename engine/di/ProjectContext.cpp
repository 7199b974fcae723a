/*
 * Registers ProjectContext as a component under the name DI.ProjectContext.
 */
#include "engine/di/ProjectContext.h"

#include "engine/data/ComponentRegistry.h"

namespace Engine::DI
{

TOKIS_COMPONENT(ProjectContext, "DI.ProjectContext", 0);

} // namespace Engine::DI
