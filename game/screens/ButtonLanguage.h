#pragma once
// Steps through the table's languages, forward or back, and shows the current language's id. It
// follows every language change while it lives and lets go of the manager when destroyed.

#include "game/localisation/LocalizationManager.h"
#include "game/screens/ButtonBase.h"

namespace Engine
{
class Text;
}

namespace GameUI
{

class ButtonLanguage : public ButtonBase
{
public:
    bool nextForward = true;
    Engine::Handle<Engine::Text> languageText;
    Engine::Handle<LocalizationManager> localizationManager;

    template <class V> void Fields(V& v)
    {
        v("nextForward", nextForward);
        v("languageText", languageText);
    }
    template <class I> void InjectFields(I& in)
    {
        ButtonBase::InjectFields(in);
        in.Required("localizationManager", localizationManager);
    }

    void Start() override;
    void OnDestroy() override;
    void HandleOnLocalizationChanged();

protected:
    void ButtonClickedActions() override;
};

} // namespace GameUI
