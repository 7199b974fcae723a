/*
 * Exercises a product catalogue from two sides. The fixture tests fill a catalogue with products
 * built in code and check lookup by id and grouping by type, while two plain tests check a hat's
 * displacement entries and the start flags of a product. The last test loads the real catalogue
 * asset through a world's resource service, so it needs the source directory from the environment
 * and closes the world at its end. Products are compared by address throughout, since a lookup
 * must hand back the very object that was added.
 */
#include "game/economy/StoreCatalogue.h"

#include "engine/core/World.h"
#include "engine/data/Resources.h"
#include "game/economy/CatalogueProductAirportColor.h"
#include "game/economy/CatalogueProductAirportProp.h"
#include "game/economy/CatalogueProductGlasses.h"
#include "game/economy/CatalogueProductHat.h"

#include <cstdlib>
#include <gtest/gtest.h>
#include <memory>
#include <vector>

namespace
{

using namespace Economy;

class StoreCatalogueTest : public ::testing::Test
{
protected:
    // Builds a product of the concrete type T, so its kind comes from the class and not from a
    // field set here. The catalogue entry refers to the product by raw pointer, and the fixture
    // keeps the ownership.
    template <class T> T* Add(const char* id)
    {
        auto product = std::make_unique<T>();
        product->productId = id;
        // Read before the move below, after which the local unique_ptr is null.
        T* raw = product.get();
        catalogue.products.emplace_back().Set(raw, "");
        owned.push_back(std::move(product));
        return raw;
    }

    StoreCatalogue catalogue;
    // Holding each product through its own pointer keeps its address fixed when this vector grows,
    // and the catalogue entries and the tests rely on those addresses.
    std::vector<std::unique_ptr<CatalogueProduct>> owned;
};

TEST_F(StoreCatalogueTest, FindsByExactIdTheFirstOfTwins)
{
    // Two products of different kinds share one id. The hat goes in first, so its address is the
    // expected answer.
    CatalogueProduct* first = Add<CatalogueProductHat>("Hat_Cap");
    Add<CatalogueProductGlasses>("Hat_Cap");
    Add<CatalogueProductAirportProp>("Prop_Bench");
    EXPECT_EQ(catalogue.GetProductWithId("Hat_Cap"), first);
    // Neither a change of case nor a trailing space may match, and an unknown id gives null.
    EXPECT_EQ(catalogue.GetProductWithId("hat_cap"), nullptr);
    EXPECT_EQ(catalogue.GetProductWithId("Hat_Cap "), nullptr);
    EXPECT_EQ(catalogue.GetProductWithId(""), nullptr);
}

TEST_F(StoreCatalogueTest, ListsEachKindInCatalogueOrder)
{
    // The prop stands between the two hats on purpose: the hat list must skip it and still keep h1
    // before h2.
    CatalogueProduct* hat1 = Add<CatalogueProductHat>("h1");
    CatalogueProduct* prop = Add<CatalogueProductAirportProp>("p1");
    CatalogueProduct* hat2 = Add<CatalogueProductHat>("h2");
    CatalogueProduct* color = Add<CatalogueProductAirportColor>("c1");
    CatalogueProduct* glasses = Add<CatalogueProductGlasses>("g1");
    CatalogueProduct* plain = Add<CatalogueProduct>("plain");
    catalogue.products.emplace_back(); // an unset entry is left out
    const struct
    {
        CatalogueProductType type;
        std::vector<CatalogueProduct*> expected;
    } cases[] = {
        {CatalogueProductType::hat, {hat1, hat2}},   {CatalogueProductType::glasses, {glasses}},
        {CatalogueProductType::airportProp, {prop}}, {CatalogueProductType::airportColor, {color}},
        {CatalogueProductType::none, {plain}},
    };
    for (const auto& c : cases)
    {
        // Names the failing case by the number of its type, as all cases share one expectation.
        SCOPED_TRACE(static_cast<int>(c.type));
        EXPECT_EQ(catalogue.GetProductsOfType(c.type), c.expected);
    }
    // Seven entries were added, six with a product and one unset, so six remain.
    EXPECT_EQ(catalogue.Products().size(), 6u);
}

TEST(SkinDisplacementsTest, TheFirstEntryOfTheCharacterOrNoOffsetAtAll)
{
    CatalogueProductHat hat;
    SkinDisplacements first;
    first.tokisLabel = TokisLabel::pockle;
    first.positionOffsets = {0, 1, 0};
    // Copies the label too, so both entries belong to the same character and only the order can
    // decide between them.
    SkinDisplacements second = first;
    second.positionOffsets = {0, 2, 0};
    hat.skinDisplacements = {first, second};

    EXPECT_EQ(hat.GetDisplacementsFor(TokisLabel::pockle).PositionOffsets(), (Engine::Vec3{0, 1, 0}));
    // No entry carries this label. The answer is then a neutral one, with zero offsets and a scale
    // of one, which leaves a model as it is when applied.
    const SkinDisplacements none = hat.GetDisplacementsFor(TokisLabel::wendle);
    EXPECT_EQ(none.PositionOffsets(), (Engine::Vec3{0, 0, 0}));
    EXPECT_EQ(none.RotationOffsets(), (Engine::Vec3{0, 0, 0}));
    EXPECT_EQ(none.LocalScale(), (Engine::Vec3{1, 1, 1}));
}

TEST(CatalogueProductTest, DefaultStatesAreTheAuthoredStartFlags)
{
    CatalogueProductAirportProp prop;
    EXPECT_FALSE(prop.ItemUnlocked());
    EXPECT_FALSE(prop.ItemPurchased());
    // The two flags get opposite values, so mixing them up would fail both checks that follow.
    prop.productStartsUnlocked = false;
    prop.productStartsPurchased = true;
    // The current states follow the authored flags only through this call: purchased turns from
    // false to true here.
    prop.SetDefaulteStates();
    EXPECT_FALSE(prop.ItemUnlocked());
    EXPECT_TRUE(prop.ItemPurchased());
    EXPECT_EQ(prop.ProductType(), CatalogueProductType::airportProp);
}

// The shipped catalogue: its kinds, locked and rewarded items, and every product one shared
// instance, the same whether reached through the catalogue or by its own file.
TEST(ShippedCatalogue, HoldsEveryKindAsSharedInstances)
{
    const char* source = std::getenv("TOKIS_SOURCE_DIR");
    // Must stop the test, because building a std::string from a null pointer is undefined.
    ASSERT_NE(source, nullptr) << "ctest sets TOKIS_SOURCE_DIR";
    Engine::World world;
    world.Service<Engine::Resources>().SetContentRoot(std::string(source) + "/content");
    auto* catalogue =
        world.Service<Engine::Resources>().LoadFile<StoreCatalogue>("Resources/Economy/StoreCatalogue.asset");
    ASSERT_NE(catalogue, nullptr);
    // Lower bounds and not exact counts, so the catalogue can grow without a change here.
    const std::pair<CatalogueProductType, std::size_t> least[] = {{CatalogueProductType::hat, 6},
                                                                  {CatalogueProductType::glasses, 6},
                                                                  {CatalogueProductType::airportProp, 8},
                                                                  {CatalogueProductType::airportColor, 4}};
    for (auto [type, count] : least)
    {
        const auto products = catalogue->GetProductsOfType(type);
        EXPECT_GE(products.size(), count) << static_cast<int>(type);
        // Colours are held to their count alone; the locked and rewarded checks below are for the
        // other three kinds.
        if (type == CatalogueProductType::airportColor) continue;
        int locked = 0, rewarded = 0;
        for (const CatalogueProduct* p : products)
        {
            // A bool adds as 0 or 1, so this counts the products that start locked.
            locked += !p->productStartsUnlocked;
            rewarded += p->unlockableThroughRewardedAd;
        }
        EXPECT_GT(locked, 0) << static_cast<int>(type);
        EXPECT_GT(rewarded, 0) << static_cast<int>(type);
    }
    // Loading a product by its own path must give the same pointer that the catalogue entry holds.
    // With a second instance, a state changed through one would not show in the other.
    for (const auto& ref : catalogue->products)
        EXPECT_EQ(world.Service<Engine::Resources>().LoadFile<CatalogueProduct>(ref.path()), ref.Get())
            << ref.path();
    world.Quit();
}

} // namespace
