// The player strategy's parser, apart from the player so the options parser links on its own (the
// options fuzzer builds without the game).

#include "app/tokis/HeadlessPlayer.h"

#include <stdexcept>

PlayerStrategy ParsePlayerStrategy(const std::string& text)
{
    if (text == "correct") return PlayerStrategy::correct;
    if (text == "random") return PlayerStrategy::random;
    if (text == "wrong") return PlayerStrategy::wrong;
    if (text == "premium") return PlayerStrategy::premium;
    throw std::invalid_argument("--player takes correct, random, wrong or premium, not '" + text + "'");
}
