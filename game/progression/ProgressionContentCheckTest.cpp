/*
 * Runs the content checker on a small asset written to a temporary folder and looks for the two
 * faults planted in it. The third part, in the second act, has both a scene name of act 1 and the
 * id of the first part.
 */
#include "game/progression/ProgressionContentCheck.h"

#include "engine/platform/TestFolder.h"

#include <algorithm>
#include <fstream>
#include <gtest/gtest.h>

namespace
{

std::string Part(const std::string& scene, const std::string& id)
{
    return R"({"sceneName": ")" + scene + R"(", "puzzleCount": 2, "_partId": ")" + id + R"("})";
}

TEST(ProgressionContentCheck, FindsSharedIdsAndSceneNamesThatDoNotMatchTheirPart)
{
    Engine::TestFolder folder;
    std::filesystem::create_directories(folder.Path() / "Resources");
    // The ids are 32 hex digits long, the form a part id is written in.
    std::string a(32, 'a'), b(32, 'b');
    // The stream is a temporary, so the file is flushed and closed at the end of this statement,
    // before the checker reads it.
    std::ofstream(folder.Path() / "Resources/P.asset")
        << R"({"type": "Progression.ProgressionData", "fields": {"acts": [)"
        << R"({"chapters": [{"chapterName": "c", "parts": [)" << Part("SC_Act1_Part1", a) << ","
        << Part("SC_Act1_Part2", b) << "]}]},"
        << R"({"chapters": [{"chapterName": "d", "parts": [)" << Part("SC_Act1_Part3", a) << "]}]}]}}";
    std::ofstream(folder.Path() / "build.json") << R"({"scenes": []})";
    Engine::ContentChecker checker(folder.Path());
    Progression::AddProgressionChecks(checker);
    Engine::ContentProblems problems = checker.Run();
    std::string text = problems.Text();
    // Counts only problems of this asset, so findings about other files do not disturb the result.
    auto ofAsset = std::count_if(problems.list().begin(), problems.list().end(),
                                 [](const auto& p) { return p.file == "Resources/P.asset"; });
    EXPECT_EQ(ofAsset, 2) << text;
    EXPECT_NE(
        text.find("acts[1].chapters[0].parts[0].sceneName': part 3 of act 2 should be named 'SC_Act2_Part3'"),
        std::string::npos)
        << text;
    EXPECT_NE(text.find("acts[1].chapters[0].parts[0]._partId': the id " + a + " is also the id of acts[0]"),
              std::string::npos)
        << text;
}

} // namespace
