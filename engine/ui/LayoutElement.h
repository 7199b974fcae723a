#pragma once
// Per-object overrides for layout: leave the parent's layout group alone (ignoreLayout), or ask
// for a preferred size (negative: not set, the content decides).
// Authored ("Engine.LayoutElement"): ignoreLayout, preferredWidth, preferredHeight.

#include "engine/core/Component.h"

namespace Engine
{

class LayoutElement : public Component
{
public:
    bool ignoreLayout() const { return ignoreLayout_; }
    void SetIgnoreLayout(bool on);
    float preferredWidth() const { return preferredWidth_; }
    float preferredHeight() const { return preferredHeight_; }
    void SetPreferredWidth(float w);
    void SetPreferredHeight(float h);

    template <class V> void Fields(V& v)
    {
        v("ignoreLayout", ignoreLayout_);
        v("preferredWidth", preferredWidth_);
        v("preferredHeight", preferredHeight_);
    }

    void OnEnable() override { SetDirty(); }
    void OnDisable() override { SetDirty(); }

private:
    void SetDirty();

    bool ignoreLayout_ = false;
    float preferredWidth_ = -1;
    float preferredHeight_ = -1;
};

} // namespace Engine
