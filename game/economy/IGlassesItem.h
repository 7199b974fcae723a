#pragma once

#include "game/economy/ISpawnableSkinStoreItem.h"

namespace Engine
{
class TemplateAsset;
}

namespace Economy
{

class IGlassesItem : public virtual ISpawnableSkinStoreItem
{
public:
    // The template whose root carries MetaGame.CharacterSkinObjectGlasses; null when unset.
    virtual const Engine::TemplateAsset* GlassesTemplate() const = 0;
};

} // namespace Economy
