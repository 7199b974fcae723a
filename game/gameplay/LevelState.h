#pragma once
// The level's state as the in-level screens follow it (spelled "Engame", without a d).

#include <cstdint>

namespace Gameplay
{

enum class LevelState : std::int32_t
{
    none = 0,
    Setup = 1,
    Gameplay = 2,
    Engame = 3
};

} // namespace Gameplay
