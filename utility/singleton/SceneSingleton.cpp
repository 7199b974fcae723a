/*
 * Builds a component's log text from its object's name and its run-time class, so a derived
 * component shows its own class even through a base reference.
 */
#include "utility/singleton/SceneSingleton.h"

#include "engine/core/GameObject.h"

namespace Norvale::Singleton
{

std::string ObjectText(const Engine::Component& component)
{
    return "'" + component.gameObject().name() + "' (" + FullTypeName(typeid(component)) + ")";
}

} // namespace Norvale::Singleton
