#pragma once
// A button with no action of its own: its owner listens to OnButtonClicked.

#include "game/screens/ButtonBase.h"

namespace GameUI
{

class UtilityButton : public ButtonBase
{
protected:
    void ButtonClickedActions() override {}
};

} // namespace GameUI
