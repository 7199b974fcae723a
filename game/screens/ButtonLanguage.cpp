/*
 * Keeps a label in step with the localisation manager's current language. A click only asks the
 * manager for the next language; the label changes when the manager's event comes back to the
 * handler.
 */
#include "game/screens/ButtonLanguage.h"

#include "engine/data/ComponentRegistry.h"
#include "engine/ui/Text.h"
#include "game/localisation/LocalizationManager.h"

namespace GameUI
{

void ButtonLanguage::Start()
{
    ButtonBase::Start();
    // Called by hand once, because the event reports later changes and not the language already
    // set.
    HandleOnLocalizationChanged();
    if (LocalizationManager* manager = localizationManager.Get())
        manager->OnLocalizationChanged.Add(this, &ButtonLanguage::HandleOnLocalizationChanged);
}

void ButtonLanguage::OnDestroy()
{
    // Without this the manager's event would keep a handler to a destroyed button.
    if (LocalizationManager* manager = localizationManager.Get())
        manager->OnLocalizationChanged.Remove(this, &ButtonLanguage::HandleOnLocalizationChanged);
}

void ButtonLanguage::HandleOnLocalizationChanged()
{
    const LocalizationManager* manager = localizationManager.Get();
    Engine::Text* label = languageText.Get();
    if (manager && label) label->SetText(LocalizationManager::GetLanguageId(manager->CurrentLanguage()));
}

void ButtonLanguage::ButtonClickedActions()
{
    if (LocalizationManager* manager = localizationManager.Get()) manager->GetNextLanguage(nextForward);
}

} // namespace GameUI

TOKIS_COMPONENT(GameUI::ButtonLanguage, "GameUI.ButtonLanguage", 0);
