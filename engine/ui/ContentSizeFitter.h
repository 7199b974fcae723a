#pragma once
// Sizes its own RectTransform to the preferred size of its content (see LayoutUtility) along the
// axes it fits, in the layout pass, before the layout groups place their children.
// Authored ("Engine.ContentSizeFitter"): horizontalFit, verticalFit (0 unconstrained, 1 preferred).

#include "engine/core/Component.h"

namespace Engine
{

enum class FitMode
{
    Unconstrained,
    PreferredSize
};

class ContentSizeFitter : public Component
{
public:
    FitMode horizontalFit() const { return horizontal_; }
    FitMode verticalFit() const { return vertical_; }
    void SetFit(FitMode horizontal, FitMode vertical);

    template <class V> void Fields(V& v)
    {
        v("horizontalFit", horizontal_);
        v("verticalFit", vertical_);
    }

    // Applies the fit now (the layout pass calls it).
    void Fit();

    void OnEnable() override { SetDirty(); }

private:
    void SetDirty();

    FitMode horizontal_ = FitMode::Unconstrained;
    FitMode vertical_ = FitMode::Unconstrained;
};

} // namespace Engine
