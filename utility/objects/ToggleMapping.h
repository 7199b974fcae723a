#pragma once
// Toggle rows: for a key, the scene objects (ToggleMapping) or switchable targets
// (ComplexToggleMapping) to switch on; GenericMappingUtility::SetActiveToggle switches them.

#include "engine/core/GameObject.h"
#include "utility/objects/GenericMapping.h"
#include "utility/objects/ToggleTarget.h"

#include <vector>

namespace Norvale::Objects
{

template <class TKey>
class ToggleMapping : public GenericMapping<TKey, std::vector<Engine::Handle<Engine::GameObject>>>
{
};

template <class TKey> class ComplexToggleMapping : public GenericMapping<TKey, std::vector<ToggleTarget>>
{
};

class BoolStateToggleMapping final : public ToggleMapping<bool>
{
};

} // namespace Norvale::Objects
