#pragma once

#include "game/economy/ISpawnableSkinStoreItem.h"

namespace Engine
{
class TemplateAsset;
}

namespace Economy
{

class IHatItem : public virtual ISpawnableSkinStoreItem
{
public:
    // The template whose root carries MetaGame.CharacterSkinObjectHat; null when unset.
    virtual const Engine::TemplateAsset* HatTemplate() const = 0;
};

} // namespace Economy
