#pragma once
// The haptics switch's button: flips and saves the switch; its two images follow the saved switch
// every frame, whoever changed it.

#include "game/progression/PlayerAccount.h"
#include "game/screens/ButtonBase.h"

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

    void Update() override { Refresh(); }

protected:
    void ButtonClickedActions() override;

private:
    void Refresh();
};

} // namespace GameUI
