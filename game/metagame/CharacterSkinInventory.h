#pragma once
// What one character wears: loaded from the save record when it starts, changed by EquipHat and
// EquipGlasses. A real change is announced and saved at once; a preview changes what is worn in
// memory only, and the save always stores the items last really equipped, so a previewed item the
// player does not own is never stored as worn.

#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "game/metagame/TokisLabel.h"

class PlayerAccount;
namespace Economy
{
class GameStoreManager;
class IHatItem;
class IGlassesItem;
} // namespace Economy

namespace MetaGame
{

class CharacterSkinInventory : public Engine::Component
{
public:
    Engine::Event<CharacterSkinInventory&> OnEquipmentUpdated;
    ::TokisLabel tokisLabel = ::TokisLabel::none;
    Engine::Handle<PlayerAccount> playerAccount;
    Engine::Handle<Economy::GameStoreManager> storeManager;

    template <class V> void Fields(V& v) { v("tokisLabel", tokisLabel); }
    template <class I> void InjectFields(I& in)
    {
        in.Required("playerAccount", playerAccount);
        in.Required("storeManager", storeManager);
    }

    ::TokisLabel TokisLabel() const { return tokisLabel; }
    Economy::IHatItem* EquipedHat() const { return equipedHat_; }
    Economy::IGlassesItem* EquipedGlasses() const { return equipedGlasses_; }

    // Null takes the item off.
    void EquipHat(Economy::IHatItem* hat, bool isPreview);
    void EquipGlasses(Economy::IGlassesItem* glasses, bool isPreview);

    void Start() override;

private:
    void SaveAndAnnounce();

    Economy::IHatItem* equipedHat_ = nullptr;
    Economy::IGlassesItem* equipedGlasses_ = nullptr;
    // What is stored as worn: the last real equip of each slot.
    Economy::IHatItem* wornHat_ = nullptr;
    Economy::IGlassesItem* wornGlasses_ = nullptr;
};

} // namespace MetaGame
