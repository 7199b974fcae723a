/*
 * Checks tag parsing through a table of cases, and the label's use of it through a Text component
 * in a UI test scene. For each case Describe flattens the parsed runs into one short string, so
 * offsets and styles are compared in a single step beside the plain text. The label tests cover
 * switching rich text off, auto-size bounds given in the wrong order, and alpha.
 */
#include "engine/ui/RichText.h"

#include "engine/ui/Text.h"
#include "engine/ui/UiTestScene.h"

#include <gtest/gtest.h>
#include <ostream>

using namespace Engine;

namespace
{

// Runs as "start+length:style" with style letters b, i, c(olour as hex) and s(ize).
std::string Describe(const RichText& r)
{
    std::string out;
    for (const TextRun& run : r.runs)
    {
        if (!out.empty()) out += " ";
        out += std::to_string(run.start) + "+" + std::to_string(run.length) + ":";
        if (run.bold) out += "b";
        if (run.italic) out += "i";
        // Adding 0.5 before the cast rounds to the nearest byte, so a channel written as 80 hex
        // prints as 80 again even if its float falls slightly short.
        if (run.hasColor)
            out += fmt::format("c{0:02x}{1:02x}{2:02x}{3:02x}", static_cast<int>(run.color.r * 255 + 0.5f),
                               static_cast<int>(run.color.g * 255 + 0.5f),
                               static_cast<int>(run.color.b * 255 + 0.5f),
                               static_cast<int>(run.color.a * 255 + 0.5f));
        if (run.size > 0) out += "s" + std::to_string(static_cast<int>(run.size));
        // A trailing colon means the run added no style; the dash marks that, as in "0+7:-" for
        // "Level 5".
        if (out.back() == ':') out += "-";
    }
    return out;
}

struct RichCase
{
    const char* name;
    const char* text;
    const char* plain;
    // Expected output of Describe; empty when parsing gives no runs.
    const char* runs;
};

// Test names and failure messages show the case by its name.
void PrintTo(const RichCase& c, std::ostream* os)
{
    *os << c.name;
}

class RichTextParse : public ::testing::TestWithParam<RichCase>
{
};

TEST_P(RichTextParse, GivesPlainTextAndRuns)
{
    RichText r = RichText::Parse(GetParam().text);
    EXPECT_EQ(r.plain, GetParam().plain);
    EXPECT_EQ(Describe(r), GetParam().runs);
}

// Case names become test names, so they must be unique. A rejected opening tag leaves its closing
// tag with nothing to close, so both stay: BadColourStays keeps all 24 bytes in one run. In
// TagOpenedInsideAnother the first "<" is text and the second starts the bold tag.
INSTANTIATE_TEST_SUITE_P(
    RichText, RichTextParse,
    ::testing::Values(
        RichCase{"Plain", "Level 5", "Level 5", "0+7:-"}, RichCase{"Empty", "", "", ""},
        RichCase{"Bold", "<b>Act</b> 2", "Act 2", "0+3:b 3+2:-"},
        RichCase{"Italic", "a<i>b</i>c", "abc", "0+1:- 1+1:i 2+1:-"},
        RichCase{"Colour", "<color=#ff8000>hot</color>", "hot", "0+3:cff8000ff"},
        RichCase{"ColourWithAlphaAndQuotes", "<color=\"#00ff0080\">x</color>", "x", "0+1:c00ff0080"},
        RichCase{"Size", "<size=40>big</size>small", "bigsmall", "0+3:s40 3+5:-"},
        RichCase{"Nested", "<b><i>bi</i>b</b>", "bib", "0+2:bi 2+1:b"},
        RichCase{"InnerColourWins", "<color=#ff0000>r<color=#0000ff>b</color>r</color>", "rbr",
                 "0+1:cff0000ff 1+1:c0000ffff 2+1:cff0000ff"},
        RichCase{"UnclosedRunsToTheEnd", "<b>bold", "bold", "0+4:b"}, RichCase{"OnlyTags", "<b></b>", "", ""},
        RichCase{"LessThanIsText", "a < b > c", "a < b > c", "0+9:-"},
        RichCase{"UnknownTagStays", "<u>x</u>", "<u>x</u>", "0+8:-"},
        RichCase{"StrayClosingTagStays", "</b>x", "</b>x", "0+5:-"},
        RichCase{"BadColourStays", "<color=#zz0000>x</color>", "<color=#zz0000>x</color>", "0+24:-"},
        RichCase{"BadSizeStays", "<size=big>x", "<size=big>x", "0+11:-"},
        RichCase{"TagOpenedInsideAnother", "<<b>x", "<x", "0+1:- 1+1:b"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(TextLabel, ParsesWhenRichTextIsOnAndKeepsTagsWhenOff)
{
    Testing::UiTestScene scene;
    Text* label = scene.AddRect("label", nullptr, {0, 0, 100, 20})->gameObject().AddComponent<Text>();
    label->SetText("<b>7</b>");
    EXPECT_EQ(label->plainText(), "7");
    EXPECT_EQ(label->text(), "<b>7</b>");
    label->SetRichText(false);
    EXPECT_EQ(label->plainText(), "<b>7</b>");
    // Asserted, because the next line indexes the first run.
    ASSERT_EQ(label->runs().size(), 1u);
    EXPECT_FALSE(label->runs()[0].bold);
}

TEST(TextLabel, AutoSizeBoundsAndAlpha)
{
    Testing::UiTestScene scene;
    Text* label = scene.AddRect("label", nullptr, {0, 0, 100, 20})->gameObject().AddComponent<Text>();
    LogCapture log;
    label->SetAutoSizeBounds(130, 100);
    EXPECT_EQ(label->fontSizeMin(), 100);
    EXPECT_EQ(label->fontSizeMax(), 130);
    EXPECT_EQ(log.Count(LogKind::Warning), 1);
    // Alpha set through the interface must land in the label's colour; 0.25 is exact in binary, so
    // plain equality works.
    IAlphaTarget& alpha = *label;
    alpha.SetAlpha(0.25f);
    EXPECT_EQ(label->color().a, 0.25f);
    EXPECT_EQ(alpha.GetAlpha(), 0.25f);
}

} // namespace
