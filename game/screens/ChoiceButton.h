#pragma once
// One option of the current puzzle on screen: the option's sprite over an ordinary or, for a
// premium option, a golden background with a video icon. Its click has no action of its own: the
// choice screen listens to OnButtonClicked.

#include "game/screens/ButtonBase.h"

#include <string>

namespace Engine
{
class GameObject;
class Image;
} // namespace Engine
namespace Gameplay
{
struct ChoiceOption;
}

namespace GameUI
{

class ChoiceButton : public ButtonBase
{
public:
    Engine::Handle<Engine::Image> buttonImage;
    Engine::Handle<Engine::Image> choiceButton;
    std::string buttonBackground;
    std::string buttonGoldenBackground;
    Engine::Handle<Engine::GameObject> rewardedVideoIcon;

    template <class V> void Fields(V& v)
    {
        v("buttonImage", buttonImage);
        v("choiceButton", choiceButton);
        v("buttonBackground", buttonBackground);
        v("buttonGoldenBackground", buttonGoldenBackground);
        v("rewardedVideoIcon", rewardedVideoIcon);
    }

    // Keeps the option: an element of the puzzle's options, in the same scene as the button.
    void InitButton(const Gameplay::ChoiceOption& option);
    const Gameplay::ChoiceOption* ChoiceOptionData() const { return choiceOptionData; }

    void Start() override;

protected:
    void ButtonClickedActions() override {}

private:
    const Gameplay::ChoiceOption* choiceOptionData = nullptr;
};

} // namespace GameUI
