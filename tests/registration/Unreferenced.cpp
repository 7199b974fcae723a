// A component nothing refers to: only its registration line keeps it in the program.

#include "engine/data/ComponentRegistry.h"

namespace LinkCheck
{
class Unreferenced : public Engine::Component
{
};
} // namespace LinkCheck

TOKIS_COMPONENT(LinkCheck::Unreferenced, "LinkCheck.Unreferenced", 0);
