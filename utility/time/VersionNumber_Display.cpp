/*
 * Registers the component and, in Start, joins the VersionNumber texts into the Text found on the
 * same object, if there is one.
 */
#include "utility/time/VersionNumber_Display.h"

#include "engine/data/ComponentRegistry.h"
#include "engine/ui/Text.h"
#include "utility/time/VersionNumber.h"

TOKIS_COMPONENT(VersionNumber_Display, "VersionNumber_Display", 0);

void VersionNumber_Display::Start()
{
    Engine::Text* label = GetComponent<Engine::Text>();
    if (!label) return;
    label->SetText("v" + VersionNumber::Version_Major + "." + VersionNumber::Version_Minor + "\n" +
                   VersionNumber::SSH_ID);
}
