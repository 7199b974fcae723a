/*
 * Deactivates the owning object when the running platform is among the flags; the object is not
 * destroyed, so a later activation repeats the check.
 */
#include "utility/management/DestroyForPlatforms.h"

#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/data/ComponentRegistry.h"

namespace Norvale::Management
{

void DestroyForPlatforms::OnEnable()
{
    if (destroyOnPlatforms.HasFlag(world().Service<Engine::Application>().Platform()))
        gameObject().SetActive(false);
}

} // namespace Norvale::Management

TOKIS_COMPONENT(Norvale::Management::DestroyForPlatforms, "Norvale.Management.DestroyForPlatforms", 0);
