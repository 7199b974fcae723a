#pragma once
// Tells the player that the device has no network connection. It only informs: showing it blocks or
// cancels nothing. Its look and its close control (which deactivates its object) are authored.

#include "engine/core/Component.h"

namespace GameUI
{

class NoInternetPopup : public Engine::Component
{
public:
    // Activates the pop-up's own object; already shown, nothing changes.
    void Show();
};

} // namespace GameUI
