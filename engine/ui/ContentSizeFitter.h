#pragma once
// Sizes its own RectTransform to the preferred size of its content (see LayoutUtility) along the
// axes it fits, in the layout pass, before the layout groups place their children.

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

    // Applies the fit now (the layout pass calls it).
    void Fit();

    void OnEnable() override { SetDirty(); }

private:
    void SetDirty();

    FitMode horizontal_ = FitMode::Unconstrained;
    FitMode vertical_ = FitMode::Unconstrained;
};

} // namespace Engine
