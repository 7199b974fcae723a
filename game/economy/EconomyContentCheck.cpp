/*
 * Checks catalogue assets and built scenes and reports what breaks the economy rules, each problem
 * with its file and field. AddEconomyChecks registers one callback, which sends a catalogue to
 * CheckCatalogue and a built scene to CheckScene. CheckCatalogue walks the products in order and
 * passes hats and glasses on to CheckSkin; CheckScene first collects the components it needs, then
 * compares their products with the catalogues found. No state is kept between files, so ids are
 * compared within one catalogue.
 */
#include "game/economy/EconomyContentCheck.h"

#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "game/economy/CatalogueProductAirportColor.h"
#include "game/economy/CatalogueProductGlasses.h"
#include "game/economy/CatalogueProductHat.h"
#include "game/economy/GameStoreManager.h"
#include "game/economy/StoreCatalogue.h"
#include "game/metagame/AirportManager.h"
#include "game/metagame/AirportObject.h"

#include <algorithm>
#include <fmt/format.h>
#include <map>
#include <string>
#include <vector>

namespace Economy
{
namespace
{

// Whether the template's root object carries a component of the type named.
bool RootCarries(const Engine::TemplateAsset& asset, const std::string& type)
{
    // The lookup returns a copy, which the const reference keeps alive; a document without objects
    // gives an empty array and so the answer false.
    const auto& objects = asset.document().value("objects", nlohmann::ordered_json::array());
    if (objects.empty() || !objects[0].contains("components")) return false;
    // A component without a type reads as an empty string instead of throwing.
    for (const auto& component : objects[0]["components"])
        if (component.value("type", "") == type) return true;
    return false;
}

// Serves hats and glasses alike: templateField is used for the path in the report, marker is the
// component type that the template's root must carry.
void CheckSkin(const CatalogueProductSpawnableSkin& skin, const Engine::AssetRef<Engine::TemplateAsset>& ref,
               const char* templateField, const std::string& marker, const std::string& file,
               const std::string& field, Engine::ContentProblems& problems)
{
    // The root is looked at only when there is a template, so a missing one gives a single
    // problem.
    if (!ref.Get())
        problems.Add({file, "", "", field + "." + templateField,
                      fmt::format("'{}' has no template to wear", skin.productId)});
    else if (!RootCarries(*ref.Get(), marker))
        problems.Add({file, "", "", field + "." + templateField,
                      fmt::format("the root of '{}' carries no {}", ref.path(), marker)});
    for (std::size_t d = 0; d < skin.skinDisplacements.size(); ++d)
    {
        // The z turn is free. A rotation of (10, 0, 5) is reported because of its x, while (0, 0,
        // 5) passes.
        const Engine::Vec3 turn = skin.skinDisplacements[d].rotationOffsets;
        if (turn.x != 0 || turn.y != 0)
            problems.Add({file, "", "", fmt::format("{}.skinDisplacements[{}].rotationOffsets", field, d),
                          "items turn about z only: x and y must be 0"});
    }
}

void CheckCatalogue(const StoreCatalogue& catalogue, const std::string& file,
                    Engine::ContentProblems& problems)
{
    // Maps each id to the index of the first product that has it.
    std::map<std::string, std::size_t> ids;
    for (std::size_t i = 0; i < catalogue.products.size(); ++i)
    {
        const std::string field = fmt::format("products[{}]", i);
        const CatalogueProduct* product = catalogue.products[i].Get();
        if (!product)
        {
            problems.Add({file, "", "", field, "no product"});
            // The checks below read the product, so an empty slot ends here; its index still
            // counts, which keeps the reported positions equal to those in the file.
            continue;
        }
        // An id already in the map is not replaced, so later twins point to the first one: with
        // the same id at 0, 1 and 3, both 1 and 3 are reported against 0.
        auto [it, fresh] = ids.emplace(product->productId, i);
        if (!fresh)
            problems.Add(
                {file, "", "", field,
                 fmt::format("the id '{}' is also the id of products[{}]", product->productId, it->second)});
        if (product->price < 0)
            problems.Add({file, "", "", field, fmt::format("'{}' has a negative price", product->productId)});
        // The kind is taken from the class of the asset. A prop matches none of the branches and
        // needs just the common checks above.
        if (auto* hat = dynamic_cast<const CatalogueProductHat*>(product))
            CheckSkin(*hat, hat->hatTemplate, "hatTemplate", "MetaGame.CharacterSkinObjectHat", file, field,
                      problems);
        else if (auto* glasses = dynamic_cast<const CatalogueProductGlasses*>(product))
            CheckSkin(*glasses, glasses->glassesTemplate, "glassesTemplate",
                      "MetaGame.CharacterSkinObjectGlasses", file, field, problems);
        else if (auto* color = dynamic_cast<const CatalogueProductAirportColor*>(product);
                 color && !color->volumeProfile)
            problems.Add({file, "", "", field + ".volumeProfile",
                          fmt::format("the colour '{}' has no volume profile", product->productId)});
    }
}

// Compares addresses, not ids. This works because an asset file is loaded once and shared, so the
// scene and the catalogue that name the same file hold the same product.
bool InAnyCatalogue(const std::vector<const StoreCatalogue*>& catalogues, const CatalogueProduct* product)
{
    for (const StoreCatalogue* catalogue : catalogues)
        for (const CatalogueProduct* listed : catalogue->Products())
            if (listed == product) return true;
    return false;
}

void CheckScene(const Engine::Scene& scene, const std::string& file, Engine::ContentProblems& problems)
{
    // Everything is collected before anything is compared, since a manager or prop may come
    // earlier in the scene than the store whose catalogue lists its product.
    std::vector<const StoreCatalogue*> catalogues;
    std::vector<const MetaGame::AirportManager*> managers;
    std::vector<const MetaGame::AirportObject*> props;
    scene.ForEachObject(
        [&](Engine::GameObject* object)
        {
            for (std::size_t c = 0; c < object->componentCount(); ++c)
            {
                Engine::Component* component = object->component(c);
                // A store without a catalogue is left out, so the list holds no null for
                // InAnyCatalogue to trip over.
                if (auto* store = dynamic_cast<GameStoreManager*>(component); store && store->catalogue)
                    catalogues.push_back(store->catalogue.Get());
                if (auto* m = dynamic_cast<MetaGame::AirportManager*>(component)) managers.push_back(m);
                if (auto* p = dynamic_cast<MetaGame::AirportObject*>(component)) props.push_back(p);
            }
        });
    // With no catalogue in the scene the search finds nothing, and each manager is reported. The
    // message tells an unset reference from one that points outside the catalogues.
    for (const MetaGame::AirportManager* manager : managers)
        if (!InAnyCatalogue(catalogues, manager->defaultColorItem.Get()))
            problems.Add({file, "'" + manager->gameObject().name() + "'", "MetaGame.AirportManager",
                          "defaultColorItem",
                          manager->defaultColorItem
                              ? fmt::format("'{}' is no colour of the scene's store catalogue",
                                            manager->defaultColorItem.path())
                              : std::string("no default colour")});
    for (const MetaGame::AirportObject* prop : props)
        if (!InAnyCatalogue(catalogues, prop->referenceProduct.Get()))
            problems.Add(
                {file, "'" + prop->gameObject().name() + "'", "MetaGame.AirportObject", "referenceProduct",
                 prop->referenceProduct ? fmt::format("'{}' is no prop of the scene's store catalogue",
                                                      prop->referenceProduct.path())
                                        : std::string("no prop product")});
}

} // namespace

void AddEconomyChecks(Engine::ContentChecker& checker)
{
    checker.AddFileCheck(
        "economy",
        [](Engine::World&, const Engine::CheckedFile& file, Engine::ContentProblems& problems)
        {
            // The cast gives null for other asset types and for files that have no asset, and
            // these are passed over.
            if (auto* catalogue = dynamic_cast<const StoreCatalogue*>(file.asset))
                CheckCatalogue(*catalogue, file.path, problems);
            if (file.builtScene) CheckScene(*file.builtScene, file.path, problems);
        });
}

} // namespace Economy
