/*
 * Dresses an option button in two steps: InitButton stores the option's address and sets its
 * sprite, then Start reads that option to choose the background. InitButton therefore has to run
 * before Start, or a premium option gets the ordinary look.
 */
#include "game/screens/ChoiceButton.h"

#include "engine/core/GameObject.h"
#include "engine/data/ComponentRegistry.h"
#include "engine/ui/Image.h"
#include "game/gameplay/ChoiceOption.h"

namespace GameUI
{

void ChoiceButton::InitButton(const Gameplay::ChoiceOption& option)
{
    choiceOptionData = &option;
    if (Engine::Image* image = buttonImage.Get()) image->SetSprite(option.optionButtonSprite);
}

void ChoiceButton::Start()
{
    ButtonBase::Start();
    const bool premium = choiceOptionData && choiceOptionData->isPremium;
    if (Engine::Image* background = choiceButton.Get())
        background->SetSprite(premium ? buttonGoldenBackground : buttonBackground);
    // Nothing here switches the icon off, so the template must hold it inactive for ordinary
    // options.
    if (premium)
        if (Engine::GameObject* icon = rewardedVideoIcon.Get()) icon->SetActive(true);
}

} // namespace GameUI

TOKIS_COMPONENT(GameUI::ChoiceButton, "GameUI.ChoiceButton", 0);
