/*
 * Writes the string for one text id into the label on the same object, once at start and again
 * whenever the manager raises OnLocalizationChanged.
 */
#include "game/localisation/LocalizedText.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/data/ComponentRegistry.h"
#include "engine/ui/Text.h"
#include "game/localisation/LocalizationManager.h"

void LocalizedText::Start()
{
    text = GetComponent<Engine::Text>();
    if (!text) Engine::Log::Error("LocalizedText on '{0}' has no label to write to", gameObject().name());
    SetLocalizedText();
    // Subscribing comes after the first write, so the label already has its text before any
    // language switch is announced.
    if (LocalizationManager* manager = localizationManager.Get())
        manager->OnLocalizationChanged.Add(this, &LocalizedText::SetLocalizedText);
}

void LocalizedText::OnDestroy()
{
    if (LocalizationManager* manager = localizationManager.Get())
        manager->OnLocalizationChanged.Remove(this, &LocalizedText::SetLocalizedText);
}

void LocalizedText::SetLocalizedText()
{
    LocalizationManager* manager = localizationManager.Get();
    // With no label or no manager the call does nothing.
    if (!text || !manager) return;
    text->SetText(manager->GetLocalizedString(localizationId));
}

TOKIS_COMPONENT(LocalizedText, "LocalizedText", 0);
