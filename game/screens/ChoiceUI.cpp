/*
 * Turns the current puzzle's options into buttons and a click into a pick. The manager's start
 * event leads to a subscription on the current puzzle, whose idle state builds the buttons. A
 * click reaches SelectChoiceOption directly or, for a premium option, by way of the ad and
 * OnRewardedAnswer. The shared state is buttonTemplateInstances: BuildButtons appends to it, the
 * shake, show and hide calls walk it, and a pick empties it before the puzzle hears of the choice.
 * Its entries are handles, so the loops skip a button that is gone.
 */
#include "game/screens/ChoiceUI.h"

#include "engine/anim/Animator.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/data/ComponentRegistry.h"
#include "engine/data/TemplateInstancer.h"
#include "engine/di/DiContainer.h"
#include "game/gameplay/ChoicePartManager.h"
#include "game/gameplay/ChoicePuzzle.h"
#include "game/screens/ChoiceButton.h"
#include "game/services/IRewardedAds.h"

#include <array>

namespace GameUI
{

namespace
{
Engine::Animator* AnimatorOf(ChoiceButton* button)
{
    return button->gameObject().GetComponentInChildren<Engine::Animator>(true);
}
} // namespace

void ChoiceUI::Awake()
{
    if (Gameplay::ChoicePartManager* manager = choicePartManager.Get())
        manager->OnChoicePuzzleStarted.Add(this, &ChoiceUI::HandleOnChoicePuzzleStarted);
}

void ChoiceUI::OnDestroy()
{
    if (Gameplay::ChoicePartManager* manager = choicePartManager.Get())
        manager->OnChoicePuzzleStarted.Remove(this, &ChoiceUI::HandleOnChoicePuzzleStarted);
}

// The puzzle passed in is ignored: the subscription goes to the manager's CurrentPuzzle, the same
// source that BuildButtons and the click handler read.
void ChoiceUI::HandleOnChoicePuzzleStarted(Gameplay::ChoicePuzzle*)
{
    Gameplay::ChoicePartManager* manager = choicePartManager.Get();
    if (Gameplay::ChoicePuzzle* current = manager ? manager->CurrentPuzzle() : nullptr)
        current->OnPuzzleStateUpdate.Add(this, &ChoiceUI::HandleOnChoiceLevelStateUpdate);
}

void ChoiceUI::HandleOnChoiceLevelStateUpdate(Gameplay::ChoicePuzzleState state)
{
    if (state == Gameplay::ChoicePuzzleState::idle) BuildButtons();
}

void ChoiceUI::BuildButtons()
{
    Gameplay::ChoicePartManager* manager = choicePartManager.Get();
    Gameplay::ChoicePuzzle* puzzle = manager ? manager->CurrentPuzzle() : nullptr;
    const Engine::TemplateAsset* asset = choiceButtonTemplate.Get();
    // The message names the first missing piece in the order puzzle, template, container, and no
    // button is built.
    if (!puzzle || !asset || !container)
    {
        Engine::Log::Error("ChoiceUI on '{0}' cannot show the options: it lacks {1}", gameObject().name(),
                           !puzzle  ? "a current puzzle"
                           : !asset ? "its button template"
                                    : "a container");
        return;
    }
    // One build function for all the buttons: it holds the template by handle, so each call finds
    // it anew.
    const std::function<Engine::GameObject*(Engine::World&, Engine::GameObject*)> build =
        Engine::TemplateInstancer::Builder(*asset);
    // The buttons are appended, so the space asked for counts the entries already listed as well
    // as the new options.
    buttonTemplateInstances.reserve(buttonTemplateInstances.size() + puzzle->Options().size());
    for (const Gameplay::ChoiceOption& option : puzzle->Options())
    {
        Engine::GameObject* root = container->Instantiate(build, buttonContainer.Get());
        auto* button = root ? root->GetComponent<ChoiceButton>() : nullptr;
        if (!button)
        {
            Engine::Log::Error("The choice button template '{0}' has no GameUI.ChoiceButton at its root",
                               choiceButtonTemplate.path());
            // Without this the unusable copy would stay under the button container with no list
            // entry to remove it by. The loop goes on, so one failed copy does not cost the later
            // options their buttons.
            if (root) world().Destroy(root);
            continue;
        }
        // The option has to be stored before the button's Start, which reads it for the premium
        // look.
        button->InitButton(option);
        button->OnButtonClicked.Add(this, &ChoiceUI::HandleOnClick);
        buttonTemplateInstances.emplace_back(button);
    }
}

void ChoiceUI::HandleOnClick(ButtonBase* clicked)
{
    auto* button = dynamic_cast<ChoiceButton*>(clicked);
    const Gameplay::ChoiceOption* option = button ? button->ChoiceOptionData() : nullptr;
    // Covers both a clicked button of another type and a ChoiceButton that was never given an
    // option.
    if (!option) return;
    if (!option->isPremium)
    {
        SelectChoiceOption(*option);
        return;
    }
    Gameplay::ChoicePartManager* manager = choicePartManager.Get();
    Gameplay::ChoicePuzzle* puzzle = manager ? manager->CurrentPuzzle() : nullptr;
    if (!puzzle) return;
    if (!adsManager)
    {
        Engine::Log::Error("ChoiceUI on '{0}' has no ads facade: the premium option '{1}' cannot be offered",
                           gameObject().name(), option->optionButtonSprite);
        return;
    }
    // The option is an element of the puzzle's contiguous options, so its distance from data() is
    // its index: the second of three gives 1. The answer callback carries this index instead of a
    // pointer into the options.
    const auto index = static_cast<std::size_t>(option - puzzle->Options().data());
    if (index >= puzzle->Options().size()) return; // a button of another puzzle
    // The answer may come after this screen or the puzzle has been destroyed. Handles let the
    // callback find that out through Get, where a captured raw pointer would dangle.
    Engine::Handle<ChoiceUI> self(this);
    Engine::Handle<Gameplay::ChoicePuzzle> asking(puzzle);
    adsManager->PlayRewardedAd(
        [self, asking, index](bool rewarded)
        {
            if (ChoiceUI* ui = self.Get()) ui->OnRewardedAnswer(asking, index, rewarded);
        },
        kPremiumPlacement);
}

void ChoiceUI::OnRewardedAnswer(Engine::Handle<Gameplay::ChoicePuzzle> asking, std::size_t optionIndex,
                                bool rewarded)
{
    if (!rewarded) return;
    Gameplay::ChoicePartManager* manager = choicePartManager.Get();
    Gameplay::ChoicePuzzle* puzzle = asking.Get();
    // The idle test also limits a request to one pick: after a first true answer the puzzle has
    // left idle, so a second one ends here.
    if (!manager || !puzzle || manager->CurrentPuzzle() != puzzle ||
        puzzle->ChoicePuzzleState() != Gameplay::ChoicePuzzleState::idle ||
        optionIndex >= puzzle->Options().size())
    {
        Engine::Log::Info("A rewarded answer came after its puzzle moved on; nothing is picked");
        return;
    }
    SelectChoiceOption(puzzle->Options()[optionIndex]);
}

void ChoiceUI::SelectChoiceOption(const Gameplay::ChoiceOption& option)
{
    // The first buttons' animators, found once for both passes (nothing in between changes which
    // one a button has).
    constexpr std::size_t kKept = 8;
    std::array<Engine::Animator*, kKept> animators{};
    // The first pass sets Pressed on the picked button and stops the shake of the others. The
    // second pass starts Exit on them all, so the picked button receives both triggers.
    for (std::size_t i = 0; i < buttonTemplateInstances.size(); ++i)
    {
        ChoiceButton* button = buttonTemplateInstances[i].Get();
        if (!button) continue;
        Engine::Animator* animator = AnimatorOf(button);
        // Slots follow the list index, so a dead button leaves its slot null and does not shift
        // the others. From index 8 on, the second pass looks the animator up again.
        if (i < kKept) animators[i] = animator;
        if (animator)
        {
            // Options are matched by address, so two options with equal contents still count as
            // different. The caller must pass the puzzle's own element, not a copy.
            if (button->ChoiceOptionData() == &option)
                animator->SetTrigger("Pressed");
            else
                animator->SetBool("Shake", false);
        }
    }
    for (std::size_t i = 0; i < buttonTemplateInstances.size(); ++i)
    {
        ChoiceButton* button = buttonTemplateInstances[i].Get();
        if (!button) continue;
        if (Engine::Animator* animator = i < kKept ? animators[i] : AnimatorOf(button))
            animator->SetTrigger("Exit");
        // The delay leaves time for the exit animation, and keeps the button valid for the call on
        // the next line.
        world().Destroy(&button->gameObject(), kDestroyDelaySeconds);
        button->SetInteractable(false);
    }
    // Emptied before the puzzle is told, so whatever reacts to the puzzle's new state no longer
    // finds the old buttons here. The option stays valid, because it belongs to the puzzle and not
    // to a button.
    buttonTemplateInstances.clear();

    Gameplay::ChoicePartManager* manager = choicePartManager.Get();
    if (Gameplay::ChoicePuzzle* puzzle = manager ? manager->CurrentPuzzle() : nullptr)
        puzzle->SelectChoiceOption(option);
    else
        Engine::Log::Error("ChoiceUI on '{0}' has no current puzzle to pick '{1}' for", gameObject().name(),
                           option.optionButtonSprite);
}

// Goes straight to the pick, past the premium check in HandleOnClick, so a premium option passed
// here is picked without an ad.
void ChoiceUI::SelectIncorrectOptionOnFinishTimer(const Gameplay::ChoiceOption& option)
{
    SelectChoiceOption(option);
}

// Shake is a lasting bool, not a trigger: it stays set until SelectChoiceOption clears it on the
// buttons that were not picked.
void ChoiceUI::StartShakeAnimationOnTimerCountDown()
{
    for (const Engine::Handle<ChoiceButton>& handle : buttonTemplateInstances)
        if (ChoiceButton* button = handle.Get())
            if (Engine::Animator* animator = AnimatorOf(button)) animator->SetBool("Shake", true);
}

void ChoiceUI::ShowChoiceUI()
{
    if (Engine::GameObject* bar = progressBar.Get()) bar->SetActive(true);
    for (const Engine::Handle<ChoiceButton>& handle : buttonTemplateInstances)
        if (ChoiceButton* button = handle.Get()) button->gameObject().SetActive(true);
}

// Hides the buttons alone; the progress bar that ShowChoiceUI activates keeps its state. The list
// is kept too, so ShowChoiceUI can bring the same buttons back.
void ChoiceUI::HideChoiceUI()
{
    for (const Engine::Handle<ChoiceButton>& handle : buttonTemplateInstances)
        if (ChoiceButton* button = handle.Get()) button->gameObject().SetActive(false);
}

} // namespace GameUI

TOKIS_COMPONENT(GameUI::ChoiceUI, "GameUI.ChoiceUI", 0);
