#pragma once
// A label bound to one text id of the localisation table; it rewrites itself on every language
// switch.

#include "engine/core/Component.h"
#include "engine/core/Handle.h"
#include "game/localisation/LocalizationManager.h"

#include <string>

namespace Engine
{
class Text;
}

class LocalizedText : public Engine::Component
{
public:
    std::string localizationId = "Missing Id";
    Engine::Handle<LocalizationManager> localizationManager;
    Engine::Text* text = nullptr; // on the same object

    template <class V> void Fields(V& v) { v("localizationId", localizationId); }
    template <class I> void InjectFields(I& in) { in.Required("localizationManager", localizationManager); }

    void Start() override;
    void OnDestroy() override;
    void SetLocalizedText();
};
