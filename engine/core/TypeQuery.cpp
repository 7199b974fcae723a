#include "engine/core/TypeQuery.h"

namespace Engine
{

std::ptrdiff_t TypeQuery::Learn(Component* c, std::uint32_t typeId)
{
    if (typeId >= offsets_.size()) offsets_.resize(typeId + 1, kUnknown);
    offsets_[typeId] = probe_(c);
    return offsets_[typeId];
}

} // namespace Engine
