/*
 * Looks a name up with the enum's value as the index, so the table must keep the enum's order and
 * length.
 */
#include "game/audio/TypeOfButton.h"

#include <array>

namespace GameAudio
{

const char* ToString(TypeOfButton type)
{
    static constexpr std::array<const char*, 19> kNames{
        "PlayButton",       "BackButton",           "SelectionButton", "PauseButton",  "GenericButton",
        "HomeButton",       "RetryButton",          "ContinueButton",  "MuteButton",   "NextLevelButton",
        "BackToPlayButton", "SceneSelectionButton", "Scroll",          "ClaimButton",  "NoThanksButton",
        "BuyButton",        "RemoveItemButton",     "RemoveHatButton", "NoMoneyButton"};
    // A negative value turns huge when made unsigned, so -1 and 19 both fail the single check
    // below.
    const auto i = static_cast<std::size_t>(type);
    return i < kNames.size() ? kNames[i] : "";
}

} // namespace GameAudio
