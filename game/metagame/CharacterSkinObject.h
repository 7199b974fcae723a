#pragma once
// Marks the root of a hat or glasses template, giving the template its kind.

#include "engine/core/Component.h"

namespace MetaGame
{

class CharacterSkinObject : public Engine::Component
{
};

class CharacterSkinObjectHat : public CharacterSkinObject
{
};

class CharacterSkinObjectGlasses : public CharacterSkinObject
{
};

} // namespace MetaGame
