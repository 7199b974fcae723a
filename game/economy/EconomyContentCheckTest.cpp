/*
 * Builds a small content folder with deliberate mistakes, runs the checker on it and compares the
 * report. The helpers write the files and compose the product assets. The catalogue lists five
 * products, and the scene holds a store, an airport manager and one prop, so both the catalogue
 * rules and the scene rules are exercised.
 */
#include "game/economy/EconomyContentCheck.h"

#include "engine/platform/TestFolder.h"

#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <string>

namespace
{

// Creates the parent folders first, because opening an output file does not create them.
void Write(const std::filesystem::path& root, const std::string& path, const std::string& text)
{
    std::filesystem::create_directories((root / path).parent_path());
    std::ofstream(root / path) << text;
}

// The text in more is placed right after the id, so it must start with a comma.
// Product("CatalogueProductHat", "Hat_Bare") gives a hat whose only field is its productId.
std::string Product(const std::string& type, const std::string& id, const std::string& more = "")
{
    return R"({"type": "Economy.)" + type + R"(", "fields": {"productId": ")" + id + "\"" + more + "}}";
}

TEST(EconomyContentCheck, FindsTwinIdsWrongTemplatesTurnsAndColoursOutsideTheCatalogue)
{
    Engine::TestFolder folder;
    const auto& root = folder.Path();
    Write(root, "build.json", R"({"scenes": [{"name": "Airport", "file": "Scenes/Airport.scene"}]})");
    Write(
        root, "Templates/Cap.template",
        R"({"objects": [{"id": 1, "name": "Cap", "components": [{"type": "MetaGame.CharacterSkinObjectHat"}]}]})");
    Write(
        root, "Templates/Round.template",
        R"({"objects": [{"id": 1, "name": "Round", "components": [{"type": "MetaGame.CharacterSkinObjectGlasses"}]}]})");
    Write(root, "Resources/Day.asset", R"({"type": "Engine.PostProcessProfile"})");
    // The template is right for a hat, so the x turn of 10 is this item's one mistake; the z turn
    // of 5 is allowed.
    Write(
        root, "Resources/P/Cap.asset",
        Product(
            "CatalogueProductHat", "Hat_Cap",
            R"(, "hatTemplate": "Templates/Cap.template", "skinDisplacements": [{"rotationOffsets": {"x": 10, "y": 0, "z": 5}}])"));
    // Two mistakes in one item: the id of the cap again, and a template whose root carries the hat
    // marker instead of the glasses one.
    Write(root, "Resources/P/Twin.asset",
          Product("CatalogueProductGlasses", "Hat_Cap", R"(, "glassesTemplate": "Templates/Cap.template")"));
    Write(root, "Resources/P/Bare.asset", Product("CatalogueProductHat", "Hat_Bare"));
    // A correct colour item, which must add nothing to the report.
    Write(
        root, "Resources/P/Day.asset",
        Product("CatalogueProductAirportColor", "Color_Day", R"(, "volumeProfile": "Resources/Day.asset")"));
    // Left out of the catalogue below on purpose. Its missing volume profile is therefore not
    // reported, as CheckCatalogue looks at listed products alone.
    Write(root, "Resources/P/Dusk.asset", Product("CatalogueProductAirportColor", "Color_Dusk"));
    Write(root, "Resources/P/Bench.asset",
          Product("CatalogueProductAirportProp", "Prop_Bench", R"(, "price": -5)"));
    Write(
        root, "Resources/Catalogue.asset",
        R"({"type": "Economy.StoreCatalogue", "fields": {"products": ["Resources/P/Cap.asset", "Resources/P/Twin.asset",
              "Resources/P/Bare.asset", "Resources/P/Day.asset", "Resources/P/Bench.asset"]}})");
    // The default colour lies outside the catalogue and is reported; the bench is listed, so the
    // prop's reference passes although its price is wrong.
    Write(root, "Scenes/Airport.scene", R"({"objects": [{"id": 1, "name": "Hub", "components": [
        {"type": "Economy.GameStoreManager", "fields": {"catalogue": "Resources/Catalogue.asset"}},
        {"type": "MetaGame.AirportManager", "fields": {"defaultColorItem": "Resources/P/Dusk.asset"}}],
        "children": [{"id": 2, "name": "Bench", "components": [
            {"type": "MetaGame.AirportObject", "fields": {"referenceProduct": "Resources/P/Bench.asset"}}]}]}]})");

    Engine::ContentChecker checker(root);
    Economy::AddEconomyChecks(checker);
    const Engine::ContentProblems problems = checker.Run();
    const std::string text = problems.Text();
    for (const char* expected : {
             "products[0].skinDisplacements[0].rotationOffsets': items turn about z only",
             "products[1]': the id 'Hat_Cap' is also the id of products[0]",
             "products[1].glassesTemplate': the root of 'Templates/Cap.template' carries no "
             "MetaGame.CharacterSkinObjectGlasses",
             "products[2].hatTemplate': 'Hat_Bare' has no template to wear",
             "products[4]': 'Prop_Bench' has a negative price",
             "defaultColorItem': 'Resources/P/Dusk.asset' is no colour of the scene's store catalogue",
         })
        EXPECT_NE(text.find(expected), std::string::npos) << expected << "\n" << text;
    // The cap, the bare hat, the bench and the default colour give one problem each and the twin
    // gives two, so a false report would show up here.
    EXPECT_EQ(problems.size(), 6u) << text;
}

} // namespace
