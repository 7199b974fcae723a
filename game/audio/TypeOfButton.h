#pragma once
// Kinds of button; each value's name is the name of its interface sound.

#include <cstdint>

namespace GameAudio
{

enum class TypeOfButton : std::int32_t
{
    PlayButton = 0,
    BackButton = 1,
    SelectionButton = 2,
    PauseButton = 3,
    GenericButton = 4,
    HomeButton = 5,
    RetryButton = 6,
    ContinueButton = 7,
    MuteButton = 8,
    NextLevelButton = 9,
    BackToPlayButton = 10,
    SceneSelectionButton = 11,
    Scroll = 12,
    ClaimButton = 13,
    NoThanksButton = 14,
    BuyButton = 15,
    RemoveItemButton = 16,
    RemoveHatButton = 17,
    NoMoneyButton = 18,
};

// The value's name ("PlayButton"); "" for a value outside the list.
const char* ToString(TypeOfButton type);

} // namespace GameAudio
