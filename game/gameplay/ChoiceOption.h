#pragma once
// One authored option of a choice puzzle: the sprite of its button, the outcome timeline that
// plays when it is picked, whether it passes the puzzle and whether it costs a rewarded ad.

#include "engine/anim/PlayableDirector.h"
#include "engine/core/Handle.h"

#include <string>

namespace Gameplay
{

struct ChoiceOption
{
    // The sprite's name; less its first 8 characters it names the option in the lost-puzzle event.
    std::string optionButtonSprite;
    Engine::Handle<Engine::PlayableDirector> outcomePlayable;
    bool isCorrect = false;
    bool isPremium = false;

    const std::string& ChoiceOptionSprite() const { return optionButtonSprite; }
    Engine::PlayableDirector* OutcomePlayable() const { return outcomePlayable.Get(); }
    bool IsCorrect() const { return isCorrect; }
    bool IsPremium() const { return isPremium; }

    template <class V> void Fields(V& v)
    {
        v("optionButtonSprite", optionButtonSprite);
        v("outcomePlayable", outcomePlayable);
        v("isCorrect", isCorrect);
        v("isPremium", isPremium);
    }
};

} // namespace Gameplay
