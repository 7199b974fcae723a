/*
 * Looks a sprite up by id in the world's SpriteTable and derives from its size and alpha the
 * native size, the drawn rectangle, the pointer hit test and the preferred size. The lookup is
 * repeated on each call, so no SpriteInfo is held between calls. The hit test builds on the drawn
 * rectangle, so a kept aspect narrows both.
 */
#include "engine/ui/Image.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/data/ComponentRegistry.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/SpriteTable.h"

namespace Engine
{

TOKIS_COMPONENT(Image, "Engine.Image", 0);

std::string Image::Validate() const
{
    // Written as a negated range test so that NaN, for which both comparisons are false, is
    // rejected too.
    if (!(fillAmount_ >= 0 && fillAmount_ <= 1))
        return Log::Format("fillAmount must lie in [0, 1], got {0}", fillAmount_);
    return {};
}

void Image::SetNativeSize()
{
    const SpriteInfo* info = sprite_.empty() ? nullptr : SpriteTable::For(world()).Find(sprite_);
    RectTransform* rect = rectTransform();
    if (!info || !rect)
    {
        Log::Warning("Image on '{0}': SetNativeSize needs {1}", gameObject().name(),
                     rect ? "a sprite known to the sprite table, not '" + sprite_ + "'"
                          : std::string("a RectTransform"));
        return;
    }
    rect->SetGeometry(rect->anchorMin(), rect->anchorMin(), rect->anchoredPosition(), info->size);
}

Rect Image::DrawnRect() const
{
    RectTransform* rect = rectTransform();
    if (!rect) return {};
    Rect r = rect->worldRect();
    const SpriteInfo* info =
        preserveAspect_ && !sprite_.empty() ? SpriteTable::For(world()).Find(sprite_) : nullptr;
    if (!info || info->size.x <= 0 || info->size.y <= 0 || r.width <= 0 || r.height <= 0) return r;
    float spriteAspect = info->size.x / info->size.y;
    Vec2 pivot = rect->pivot();
    // The rectangle is wider than the sprite's aspect, so the height decides: 200 x 100 with
    // aspect 1 gives w = 100, and pivot.x 0.5 shifts x by half the spare 100, which is 50.
    if (r.width / r.height > spriteAspect)
    {
        float w = r.height * spriteAspect;
        r.x += (r.width - w) * pivot.x;
        r.width = w;
    }
    else
    {
        float h = r.width / spriteAspect;
        r.y += (r.height - h) * pivot.y;
        r.height = h;
    }
    return r;
}

bool Image::IsRaycastLocationValid(Vec2 p) const
{
    if (alphaThreshold_ <= 0 || sprite_.empty()) return true;
    const SpriteInfo* info = SpriteTable::For(world()).Find(sprite_);
    if (!info || !info->alpha) return true; // nothing known of its alpha: opaque
    Rect drawn = DrawnRect();
    // Empty rectangles leave here, before the divisions below.
    if (!drawn.Contains(p) || drawn.width <= 0 || drawn.height <= 0) return false;
    Vec2 uv{(p.x - drawn.x) / drawn.width, (p.y - drawn.y) / drawn.height};
    return info->alpha(uv) >= alphaThreshold_;
}

bool Image::PreferredSize(Vec2& size) const
{
    const SpriteInfo* info = sprite_.empty() ? nullptr : SpriteTable::For(world()).Find(sprite_);
    if (!info) return false;
    size = info->size;
    return true;
}

} // namespace Engine
