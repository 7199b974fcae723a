/*
 * Gives a store item worn by a character its placement, looked up by the character's label.
 */
#pragma once

#include "game/economy/IStoreItem.h"
#include "game/economy/SkinDisplacements.h"

namespace Economy
{

class ISpawnableSkinStoreItem : public virtual IStoreItem
{
public:
    virtual SkinDisplacements GetDisplacementsFor(::TokisLabel label) const = 0;
};

} // namespace Economy
