/*
 * Lists SceneContext with the component registry under the name "DI.SceneContext".
 */
#include "engine/di/SceneContext.h"

#include "engine/data/ComponentRegistry.h"

namespace Engine::DI
{

TOKIS_COMPONENT(SceneContext, "DI.SceneContext", 0);

} // namespace Engine::DI
