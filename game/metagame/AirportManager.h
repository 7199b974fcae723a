#pragma once
// The airport hub: holds the equipped props and colour, stores them in the save record, shows a
// colour through the scene's post-processing volume and tells the props when to show themselves.
// It applies the saved equipment once the player record has been read, waiting frame by frame.
//
// A saved colour id that names no colour item (unknown, or a product of another kind) falls back
// to `defaultColorItem`, whose id is then saved. With no default colour either, an error line says
// so and no colour is shown; the save keeps its id.

#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/data/AssetRef.h"
#include "game/economy/CatalogueProductAirportColor.h"

#include <string>
#include <vector>

class PlayerAccount;
namespace Engine
{
class Animator;
class PostProcessVolume;
} // namespace Engine
namespace Economy
{
class GameStoreManager;
class IStoreItem;
class IAirportColorItem;
} // namespace Economy

namespace MetaGame
{

class AirportManager : public Engine::Component
{
public:
    static constexpr const char* kPressTrigger = "press";

    Engine::Event<const std::string&, bool> OnItemEquipStateChanged;
    Engine::Event<const std::string&> OnItemPreviewed;
    Engine::Handle<Engine::PostProcessVolume> postProcessingVolume;
    Engine::AssetRef<Economy::CatalogueProductAirportColor> defaultColorItem;
    Engine::Handle<Engine::Animator> airportCamAnimator;
    Engine::Handle<PlayerAccount> playerAccount;
    Engine::Handle<Economy::GameStoreManager> storeManager;
    std::vector<std::string> equipedItemsIds;

    template <class V> void Fields(V& v)
    {
        v("postProcessingVolume", postProcessingVolume);
        v("defaultColorItem", defaultColorItem);
        v("airportCamAnimator", airportCamAnimator);
    }
    template <class I> void InjectFields(I& in)
    {
        in.Required("playerAccount", playerAccount);
        in.Required("storeManager", storeManager);
    }

    bool Initialized() const { return initialized_; }
    Economy::IAirportColorItem* EquipedColor() const { return equipedColor_; }
    Economy::IAirportColorItem* PreviewedColor() const { return previewedColor_; }

    // A prop: its id is equipped; a colour: it is the equipped one.
    bool IsItemEquiped(const Economy::IStoreItem* item) const;
    void ToggleEquipItem(const Economy::IStoreItem* item);
    // "NONE", or any id of no prop, shows no prop on trial.
    void PreviewProp(const std::string& itemId);
    // Null ends the trial.
    void PreviewColor(Economy::IAirportColorItem* item);
    void EquipColor(Economy::IAirportColorItem* item);

    void Start() override;

private:
    Engine::Routine Initialize_CR();
    void ShowProfile(const Economy::IAirportColorItem* item);
    void Press();

    bool initialized_ = false;
    Economy::IAirportColorItem* equipedColor_ = nullptr;
    Economy::IAirportColorItem* previewedColor_ = nullptr;
};

} // namespace MetaGame
