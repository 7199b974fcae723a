#pragma once
// Opens the airport.

#include "game/screens/SceneLoadButton.h"

namespace GameUI
{

class AirportButton final : public SceneLoadButton<&GameSceneManager::LoadAirport>
{
};

} // namespace GameUI
