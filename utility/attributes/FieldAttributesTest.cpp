/*
 * Checks that the editor attributes hand back the values they were built with, and that an enum
 * becomes a feature set through a specialised trait.
 */
#include "utility/attributes/FieldAttributes.h"

#include "utility/management/FeatureAttributes.h"

#include <gtest/gtest.h>

namespace Norvale::Attributes
{
namespace
{

enum class SampleFeatures
{
    First,
    Second
};

} // namespace
} // namespace Norvale::Attributes

// A specialisation has to stand in a namespace that encloses the template's own, so
// Norvale::Attributes is closed before it and reopened after. It must also come before the first
// use of the trait for this enum.
template <> struct Norvale::Management::FeatureSet<Norvale::Attributes::SampleFeatures>
{
    static FeatureDefineOptionsAttribute Options() { return {"Sample features"}; }
    static std::vector<std::pair<Attributes::SampleFeatures, FeatureSymbolDefinitionAttribute>> Values()
    {
        // The first value leaves out the optional name and the second gives one, so the test sees
        // both an empty and a filled Name().
        return {{Attributes::SampleFeatures::First, {"NR_SAMPLE_FIRST", "the first"}},
                {Attributes::SampleFeatures::Second, {"NR_SAMPLE_SECOND", "the second", "Second One"}}};
    }
};

namespace Norvale::Attributes
{
namespace
{

TEST(EditorAttributes, CarryWhatTheyWereGiven)
{
    EXPECT_EQ(MinMaxRangeAttribute(1, 4).MinMaxBounds().y, 4);
    EXPECT_EQ(MinMaxRangeAttribute(Vector2{-1, 2}).MinMaxBounds().x, -1);
    EXPECT_EQ(SubPropertyLabelAttribute("primary").SubProperty(), "primary");
    Management::FeatureDefineOptionsAttribute blank;
    EXPECT_EQ(blank.Tooltip(), "");
    EXPECT_EQ(blank.Name(), "");
    static_assert(Management::IsFeatureSet<SampleFeatures>);
    static_assert(!Management::IsFeatureSet<int>);
    auto values = Management::FeatureSet<SampleFeatures>::Values();
    EXPECT_EQ(values[1].second.DefineSymbol(), "NR_SAMPLE_SECOND");
    EXPECT_EQ(values[1].second.Name(), "Second One");
    EXPECT_EQ(values[0].second.Name(), "");
}

} // namespace
} // namespace Norvale::Attributes
