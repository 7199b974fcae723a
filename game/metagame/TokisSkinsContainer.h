#pragma once
// A character model: spawns the hat and glasses its character's inventory wears under the model's
// anchors, at the item's offsets for this character, and redraws after every real change. Objects
// of `disableWhenHat` (hair, say) are hidden while a hat is worn.

#include "engine/core/Component.h"
#include "game/metagame/TokisLabel.h"

#include <vector>

namespace Engine
{
class Transform;
}
namespace Economy
{
class IHatItem;
class IGlassesItem;
class IStoreItem;
class ISpawnableSkinStoreItem;
} // namespace Economy

namespace MetaGame
{

class CharacterSkinInventory;
class CharacterSkinObjectGlasses;
class CharacterSkinObjectHat;
class GameSkinsManager;

class TokisSkinsContainer : public Engine::Component
{
public:
    ::TokisLabel tokisLabel = ::TokisLabel::none;
    Engine::Handle<Engine::GameObject> hatContainer;
    Engine::Handle<Engine::GameObject> glassesContainer;
    std::vector<Engine::Handle<Engine::GameObject>> disableWhenHat;
    Engine::Handle<GameSkinsManager> skinsManager;
    Engine::Handle<CharacterSkinInventory> inventory;
    Engine::Handle<CharacterSkinObjectHat> hatObject;
    Engine::Handle<CharacterSkinObjectGlasses> glassesObject;

    template <class V> void Fields(V& v)
    {
        v("tokisLabel", tokisLabel);
        v("hatContainer", hatContainer);
        v("glassesContainer", glassesContainer);
        v("disableWhenHat", disableWhenHat);
    }
    template <class I> void InjectFields(I& in) { in.Required("skinsManager", skinsManager); }

    ::TokisLabel TokisLabel() const { return tokisLabel; }

    // Redraws both slots from this model's own inventory (the argument is the one that changed).
    virtual void UpdateSkin(CharacterSkinInventory& updatedInventory);
    // Null empties the slot.
    void UpdateHat(Economy::IHatItem* hatItem);
    void UpdateGlasses(Economy::IGlassesItem* glassesItem);
    void ApplyOffsetsToItem(Engine::Transform& itemTransform,
                            const Economy::ISpawnableSkinStoreItem& storeItem);

    void Start() override;
    void OnDestroy() override;

protected:
    // Both slots from the inventory's worn items; nothing without an inventory.
    void DrawWorn();
};

} // namespace MetaGame
