/*
 * Fits a RectTransform to the preferred size of its content. Changing the fit or enabling the
 * component only marks the rect for rebuild; the size is set when the layout pass calls Fit.
 */
#include "engine/ui/ContentSizeFitter.h"

#include "engine/core/GameObject.h"
#include "engine/data/ComponentRegistry.h"
#include "engine/ui/LayoutRebuilder.h"
#include "engine/ui/LayoutUtility.h"

namespace Engine
{

TOKIS_COMPONENT(ContentSizeFitter, "Engine.ContentSizeFitter", 0);

void ContentSizeFitter::SetFit(FitMode horizontal, FitMode vertical)
{
    horizontal_ = horizontal;
    vertical_ = vertical;
    SetDirty();
}

void ContentSizeFitter::SetDirty()
{
    if (RectTransform* rect = GetComponent<RectTransform>()) LayoutRebuilder::MarkLayoutForRebuild(*rect);
}

void ContentSizeFitter::Fit()
{
    RectTransform* rect = GetComponent<RectTransform>();
    if (!rect) return;
    if (horizontal_ == FitMode::PreferredSize)
        rect->SetSizeWithCurrentAnchors(RectAxis::Horizontal,
                                        LayoutUtility::GetPreferredSize(*rect, RectAxis::Horizontal));
    // The width is set first, so a preferred height that depends on it is measured at the new
    // width.
    if (vertical_ == FitMode::PreferredSize)
        rect->SetSizeWithCurrentAnchors(RectAxis::Vertical,
                                        LayoutUtility::GetPreferredSize(*rect, RectAxis::Vertical));
}

} // namespace Engine
