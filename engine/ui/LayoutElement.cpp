/*
 * Stores an object's layout overrides and marks its layout after each setter, so a change shows at
 * the next layout step, not at once; without a RectTransform the value is stored and nothing is
 * marked.
 */
#include "engine/ui/LayoutElement.h"

#include "engine/core/GameObject.h"
#include "engine/data/ComponentRegistry.h"
#include "engine/ui/LayoutRebuilder.h"
#include "engine/ui/RectTransform.h"

namespace Engine
{

TOKIS_COMPONENT(LayoutElement, "Engine.LayoutElement", 0);

void LayoutElement::SetIgnoreLayout(bool on)
{
    ignoreLayout_ = on;
    SetDirty();
}

void LayoutElement::SetPreferredWidth(float w)
{
    preferredWidth_ = w;
    SetDirty();
}

void LayoutElement::SetPreferredHeight(float h)
{
    preferredHeight_ = h;
    SetDirty();
}

void LayoutElement::SetDirty()
{
    if (RectTransform* rect = GetComponent<RectTransform>()) LayoutRebuilder::MarkLayoutForRebuild(*rect);
}

} // namespace Engine
