#pragma once
// The haptics switch's button: flips and saves the switch; its two images follow the saved switch
// every frame, whoever changed the switch or the images.

#include "game/progression/PlayerAccount.h"
#include "game/screens/ButtonBase.h"

#include <cstdint>

namespace Engine
{
class Image;
}

namespace GameUI
{

class ButtonHaptic : public ButtonBase
{
public:
    Engine::Handle<Engine::Image> hapticOnImage;
    Engine::Handle<Engine::Image> hapticOffImage;
    Engine::Handle<PlayerAccount> playerAccount;

    template <class V> void Fields(V& v)
    {
        v("hapticOnImage", hapticOnImage);
        v("hapticOffImage", hapticOffImage);
    }
    template <class I> void InjectFields(I& in)
    {
        ButtonBase::InjectFields(in);
        in.Required("playerAccount", playerAccount);
    }

    void Update() override;

protected:
    void ButtonClickedActions() override;

private:
    // Out of line: an update with nothing to put right is a few tests.
    [[gnu::noinline]] void Refresh();

    // What the last refresh left: the switch, the images and the count of enabled-flag changes
    // after it. While all of them stay, the images are as the switch wants them.
    bool shownOn_ = false;
    Engine::HandleId shownOnImage_, shownOffImage_;
    std::uint64_t shownAtFlagChanges_ = UINT64_MAX;
};

} // namespace GameUI
