#pragma once
// The option buttons of the part being played: one button per option of the current puzzle once
// it idles, in option order; a tap picks an ordinary option at once and a premium one after a
// rewarded ad. A pick animates every button, makes them all non-interactable, destroys them 1.5 s
// later and hands the option to the puzzle.
//
// A rewarded answer picks only while the puzzle that asked is still the current one and idle, so
// an answer that comes after another pick, or in a later puzzle, changes nothing.

#include "engine/core/Component.h"
#include "engine/core/Handle.h"
#include "engine/data/AssetRef.h"
#include "engine/data/TemplateAsset.h"
#include "engine/di/DiContainer.h"
#include "game/gameplay/ChoicePartManager.h"
#include "game/services/IRewardedAds.h"

#include <vector>

namespace Backend
{
class IRewardedAds;
}
namespace Engine
{
class GameObject;
namespace DI
{
class DiContainer;
}
} // namespace Engine
namespace Gameplay
{
class ChoicePartManager;
class ChoicePuzzle;
struct ChoiceOption;
enum class ChoicePuzzleState : std::int32_t;
} // namespace Gameplay

namespace GameUI
{

class ButtonBase;
class ChoiceButton;

class ChoiceUI : public Engine::Component
{
public:
    static constexpr double kDestroyDelaySeconds = 1.5;
    static constexpr const char* kPremiumPlacement = "Premium Choice";

    Engine::AssetRef<Engine::TemplateAsset> choiceButtonTemplate;
    Engine::Handle<Engine::GameObject> progressBar;
    Engine::Handle<Engine::GameObject> buttonContainer;
    Engine::Handle<Gameplay::ChoicePartManager> choicePartManager;
    Engine::DI::DiContainer* container = nullptr;
    Backend::IRewardedAds* adsManager = nullptr; // optional: premium options need it
    std::vector<Engine::Handle<ChoiceButton>> buttonTemplateInstances;

    template <class V> void Fields(V& v)
    {
        v("choiceButtonTemplate", choiceButtonTemplate);
        v("progressBar", progressBar);
        v("buttonContainer", buttonContainer);
    }
    template <class I> void InjectFields(I& in)
    {
        in.Required("choicePartManager", choicePartManager);
        in.Required("container", container);
        in.Optional("adsManager", adsManager);
    }
    template <class A> static void Actions(A& actions)
    {
        actions.Add("ShowChoiceUI", &ChoiceUI::ShowChoiceUI);
        actions.Add("HideChoiceUI", &ChoiceUI::HideChoiceUI);
    }

    // Subscribing when created puts it ahead of the first puzzle's start.
    void Awake() override;
    void OnDestroy() override;

    void HandleOnChoicePuzzleStarted(Gameplay::ChoicePuzzle* puzzle);
    void HandleOnChoiceLevelStateUpdate(Gameplay::ChoicePuzzleState state);
    void HandleOnClick(ButtonBase* button);
    void SelectChoiceOption(const Gameplay::ChoiceOption& option);
    void SelectIncorrectOptionOnFinishTimer(const Gameplay::ChoiceOption& option);
    void StartShakeAnimationOnTimerCountDown();
    void ShowChoiceUI();
    void HideChoiceUI();

private:
    void BuildButtons();
    void OnRewardedAnswer(Engine::Handle<Gameplay::ChoicePuzzle> puzzle, std::size_t optionIndex,
                          bool rewarded);
};

} // namespace GameUI
