#pragma once
// A sprite drawn in its RectTransform, named by its asset id. Filled images show only the part
// `fillAmount` of the way along the fill method. With an alpha hit-test threshold above 0, a
// pointer hits the image only where the sprite's alpha (from the SpriteTable) reaches it.
//
// Authored ("Engine.Image"): the Graphic fields, then sprite, type (0 simple, 1 filled),
// fillMethod (0 horizontal, 1 vertical, 2 radial 360), fillAmount (0 to 1), preserveAspect,
// alphaHitTestMinimumThreshold.

#include "engine/ui/Graphic.h"

#include <string>
#include <string_view>

namespace Engine
{

enum class ImageType
{
    Simple,
    Filled
};

enum class FillMethod
{
    Horizontal,
    Vertical,
    Radial360
};

class Image : public Graphic
{
public:
    const std::string& sprite() const { return sprite_; }
    // Into the name's own room: a button taking another sprite of a similar name allocates nothing.
    void SetSprite(std::string_view sprite) { sprite_.assign(sprite); }

    ImageType type() const { return type_; }
    void SetType(ImageType type) { type_ = type; }
    FillMethod fillMethod() const { return fillMethod_; }
    void SetFillMethod(FillMethod method) { fillMethod_ = method; }
    float fillAmount() const { return fillAmount_; }
    // Limited to 0..1.
    void SetFillAmount(float amount) { fillAmount_ = Clamp01(amount); }
    bool preserveAspect() const { return preserveAspect_; }
    void SetPreserveAspect(bool on) { preserveAspect_ = on; }
    float alphaHitTestMinimumThreshold() const { return alphaThreshold_; }
    void SetAlphaHitTestMinimumThreshold(float threshold) { alphaThreshold_ = threshold; }

    // Sizes the rectangle to the sprite's pixel size (anchors drawn together at anchorMin).
    // Logs a warning and changes nothing when the sprite is not in the table.
    void SetNativeSize();

    // Where the sprite is drawn, in screen pixels: the world rect, or, with the aspect kept, the
    // largest part of it with the sprite's aspect, placed by the pivot.
    Rect DrawnRect() const;

    template <class V> void Fields(V& v)
    {
        Graphic::Fields(v);
        v("sprite", sprite_);
        v("type", type_);
        v("fillMethod", fillMethod_);
        v("fillAmount", fillAmount_);
        v("preserveAspect", preserveAspect_);
        v("alphaHitTestMinimumThreshold", alphaThreshold_);
    }
    std::string Validate() const;

    bool IsRaycastLocationValid(Vec2 screenPoint) const override;
    bool PreferredSize(Vec2& size) const override;

private:
    std::string sprite_;
    ImageType type_ = ImageType::Simple;
    FillMethod fillMethod_ = FillMethod::Horizontal;
    float fillAmount_ = 1;
    bool preserveAspect_ = false;
    float alphaThreshold_ = 0;
};

} // namespace Engine
