#pragma once
// A character model of the skins store: shows items on trial without touching the inventory, and
// plays a random equip animation ("equiped_0" ... ) on every redraw but the first.

#include "game/metagame/TokisSkinsContainer.h"

namespace Engine
{
class Animator;
}

namespace MetaGame
{

class StoreTokisSkinContainer : public TokisSkinsContainer
{
public:
    Engine::Handle<Engine::Animator> storeTokiAnimator;
    int animations = 7;
    bool initiAnimation = true;

    template <class V> void Fields(V& v)
    {
        TokisSkinsContainer::Fields(v);
        v("storeTokiAnimator", storeTokiAnimator);
        v("animations", animations);
        v("initiAnimation", initiAnimation);
    }

    void UpdateSkin(CharacterSkinInventory& updatedInventory) override;
    void PreviewItem(Economy::IStoreItem* skin, CharacterSkinInventory& updatedInventory);
    void ClearPreview();
    void ClearHatPreview();
    void ClearGlassesPreview();
};

} // namespace MetaGame
