/*
 * Runs the real content checker over small content folders written to disk and compares the full
 * text of the problems. A table starts from one clean scene and changes a value or two by JSON
 * pointer, so that a case breaks a single rule and the others stay quiet. Besides the scene, a
 * folder gets a build list, a timeline asset and, unless a test leaves it out, the progression
 * asset that knows most of the scene names used here. Whole lists are compared, which catches a
 * surplus problem as well as a missing one.
 */
#include "game/gameplay/PartSceneContentCheck.h"

#include "engine/core/Log.h"
#include "engine/platform/TestFolder.h"

#include <fstream>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>
#include <string>
#include <utility>
#include <vector>

namespace
{

using Json = nlohmann::ordered_json;

// A clean part scene: one puzzle whose intro and correct outcome end by themselves, while its idle
// loops and its wrong outcome holds (both free to); the wrong option's sprite name is exactly 8 long.
const char* kCleanScene = R"({"objects": [
    {"id": 1, "name": "Context", "components": [
        {"id": 2, "type": "Installers.LevelInstaller", "fields": {"choiceActManager": 11}}]},
    {"id": 10, "name": "Level", "components": [
        {"id": 11, "type": "Gameplay.ChoicePartManager", "fields": {"currentActPuzzles": [21]}}]},
    {"id": 20, "name": "Puzzle", "components": [
        {"id": 21, "type": "Gameplay.ChoicePuzzle", "fields": {"intro": 41, "idle": 43, "options": [
            {"optionButtonSprite": "OPT_BTN_Right", "outcomePlayable": 45, "isCorrect": true},
            {"optionButtonSprite": "BTN_Wait", "outcomePlayable": 47}]}}],
     "children": [
        {"id": 40, "name": "Intro", "components": [{"id": 41, "type": "Engine.PlayableDirector",
            "fields": {"playableAsset": "Resources/T.asset", "wrapMode": 0}}]},
        {"id": 42, "name": "Idle", "components": [{"id": 43, "type": "Engine.PlayableDirector",
            "fields": {"playableAsset": "Resources/T.asset", "wrapMode": 2}}]},
        {"id": 44, "name": "Right", "components": [{"id": 45, "type": "Engine.PlayableDirector",
            "fields": {"playableAsset": "Resources/T.asset", "wrapMode": 0}}]},
        {"id": 46, "name": "Wrong", "components": [{"id": 47, "type": "Engine.PlayableDirector",
            "fields": {"playableAsset": "Resources/T.asset", "wrapMode": 1}}]}]}]})";

// These pointers count from zero into the clean scene: object 2 is "Puzzle", whose first component
// is the choice puzzle. Moving an object in that text would silently aim the changes at another
// one.
const char* kPuzzle = "/objects/2/components/0/fields";
const char* kIntro = "/objects/2/children/0/components/0/fields";
// Child 2 is "Right", the director of the correct option. Child 3, "Wrong", belongs to the other
// option and may hold.
const char* kRightOutcome = "/objects/2/children/2/components/0/fields";

// The part scene names the progression asset knows, one puzzle each; "SC_Act1_Part9" is not one.
const std::vector<std::string> kPartScenes = {"SC_Act1_Part1",  "SC_Act1_Level1", "SC_Act1_part1",
                                              "SC_Part1_Part2", "SC_Act1_Part",   "SC_Act1_Part1b",
                                              "SC_Act1_MyPart1"};

using Changes = std::vector<std::pair<std::string, Json>>;

// Holds no content between calls: the files are written anew for each check.
class PartSceneContentCheckTest : public ::testing::Test
{
protected:
    // The problems of one scene file, written from the clean scene with `changes` applied.
    std::vector<std::string> Problems(const std::string& sceneName, const Changes& changes,
                                      bool withProgression = true)
    {
        // Declared first, so the folder outlives the checker that reads from it.
        Engine::TestFolder folder;
        auto write = [&](const std::string& path, const std::string& text)
        {
            // Paths such as Resources/Progression/ProgressionData.asset need their parent folders
            // before the stream can create the file.
            std::filesystem::create_directories((folder / path).parent_path());
            // The stream is a temporary, closed at the end of this statement, so the text is on
            // disk before the checker opens the file.
            std::ofstream(folder / path) << text;
        };
        // The extra braces make an array with one object in it. The file name follows the scene
        // name, which lets a case rename the scene without touching anything else.
        Json build = {
            {"scenes", Json::array({{{"name", sceneName}, {"file", "Scenes/" + sceneName + ".scene"}}})}};
        write("build.json", build.dump());
        // Gives the directors of the clean scene a real timeline to load, so the missing-asset
        // rule stays quiet unless a case asks for it.
        write("Resources/T.asset", R"({"type": "Engine.TimelineAsset", "fields": {"duration": 1}})");
        if (withProgression)
        {
            // All parts go into one act and one chapter, so a part's index is its place in the
            // list of names. "SC_Act1_Part1" comes first and is therefore reported as
            // acts[0].chapters[0].parts[0].
            Json parts = Json::array();
            for (const std::string& name : kPartScenes)
                parts.push_back({{"sceneName", name}, {"puzzleCount", 1}});
            Json chapter = {{"chapterName", "c"}, {"parts", parts}};
            Json act = {{"chapters", Json::array({chapter})}};
            Json asset = {{"type", "Progression.ProgressionData"},
                          {"fields", {{"acts", Json::array({act})}}}};
            // Written under the same constant the check loads from, so the two cannot drift apart.
            write(Gameplay::kInstalledProgressionAsset, asset.dump());
        }
        // Parsed again for each call, so no change leaks from one case into the next.
        Json scene = Json::parse(kCleanScene);
        // A change replaces the whole value at its pointer. Setting "/objects/1" to just an id and
        // a name thus takes the object's components away, while "/objects/2/.../wrapMode" swaps a
        // single number. Changes apply in order.
        for (const auto& [pointer, value] : changes)
            scene[Json::json_pointer(pointer)] = value;
        write("Scenes/" + sceneName + ".scene", scene.dump());

        Engine::ContentChecker checker(folder.Path());
        // Registers only the part scene rules; whatever else the checker reports by itself would
        // show up in the list too.
        Gameplay::AddPartSceneChecks(checker);
        Engine::ContentProblems problems = checker.Run();
        // The texts are copied out, as the problems end with this function.
        std::vector<std::string> texts;
        for (const Engine::ContentProblem& p : problems.list())
            texts.push_back(p.Text());
        return texts;
    }

    Engine::LogCapture log; // the checker refuses each scene it built, with an error line
};

// The scene name in a case does two jobs: it feeds the name rule and it selects the part in the
// progression asset. Names with a bad piece are listed there with one puzzle, so that only the
// name is at fault. "SC_Act1_Part9" is the reverse: well formed, but not listed.
TEST_F(PartSceneContentCheckTest, EachBadSceneGivesItsOneProblem)
{
    // Shared openings and endings of the expected texts. The prefix fits only problems filed under
    // the puzzle; those about the whole scene have just the path before the colon.
    const std::string puzzle = "Scenes/SC_Act1_Part1.scene, object 'Puzzle' (id 20), component "
                               "Gameplay.ChoicePuzzle (id 21), field ";
    const std::string never = ": it never raises its stopped event, so the puzzle's ";
    const std::string fallback = "opened without a part hand-over, the level installer binds ";
    struct Case
    {
        const char* what;
        std::string sceneName;
        Changes changes;
        std::string problem; // empty: none
    };
    // In the changes a reference of 0 stands for no object, and wrap modes 1 and 2 are hold and
    // loop. The case without a manager also empties the installer's fields, because they refer to
    // the component that was removed. Sprite name "BTN_Wai" is the clean "BTN_Wait" cut to 7
    // characters, one below the limit.
    const std::vector<Case> cases = {
        {"clean", "SC_Act1_Part1", {}, ""},
        {"intro loops",
         "SC_Act1_Part1",
         {{std::string(kIntro) + "/wrapMode", 2}},
         puzzle +
             "'intro': the director Engine.PlayableDirector (id 41) on 'Puzzle/Intro' (id 40) has wrap mode "
             "2 "
             "(loop)" +
             never + "intro would never end; set it to 0 (none)"},
        {"intro holds",
         "SC_Act1_Part1",
         {{std::string(kIntro) + "/wrapMode", 1}},
         puzzle +
             "'intro': the director Engine.PlayableDirector (id 41) on 'Puzzle/Intro' (id 40) has wrap mode "
             "1 "
             "(hold)" +
             never + "intro would never end; set it to 0 (none)"},
        {"intro without a timeline",
         "SC_Act1_Part1",
         {{std::string(kIntro) + "/playableAsset", ""}},
         puzzle + "'intro': the director Engine.PlayableDirector (id 41) on 'Puzzle/Intro' (id 40) has no "
                  "timeline "
                  "asset: the puzzle's intro would never end"},
        {"no intro director",
         "SC_Act1_Part1",
         {{std::string(kPuzzle) + "/intro", 0}},
         puzzle + "'intro': no director is set: the puzzle's intro would never end"},
        {"correct outcome loops",
         "SC_Act1_Part1",
         {{std::string(kRightOutcome) + "/wrapMode", 2}},
         puzzle +
             "'options[0].outcomePlayable': the director Engine.PlayableDirector (id 45) on 'Puzzle/Right' "
             "(id 44) has wrap mode 2 (loop)" +
             never + "outcome would never end; set it to 0 (none)"},
        {"no correct outcome director",
         "SC_Act1_Part1",
         {{std::string(kPuzzle) + "/options/0/outcomePlayable", 0}},
         puzzle + "'options[0].outcomePlayable': no director is set: the puzzle's outcome would never end"},
        {"short sprite name",
         "SC_Act1_Part1",
         {{std::string(kPuzzle) + "/options/1/optionButtonSprite", "BTN_Wai"}},
         puzzle +
             "'options[1].optionButtonSprite': the sprite name 'BTN_Wai' has 7 characters: the lost-puzzle "
             "event names the option by the name less its first 8, so it needs at least 8"},
        {"puzzle count differs",
         "SC_Act1_Part1",
         {{"/objects/1/components/0/fields/currentActPuzzles", Json::array()}},
         "Scenes/SC_Act1_Part1.scene, object 'Level' (id 10), component Gameplay.ChoicePartManager (id 11), "
         "field "
         "'currentActPuzzles': 0 puzzles, but the part of this scene in "
         "'Resources/Progression/ProgressionData.asset' (acts[0].chapters[0].parts[0].puzzleCount) counts 1"},
        {"installer without a manager",
         "SC_Act1_Part1",
         {{"/objects/1", {{"id", 10}, {"name", "Level"}}},
          {"/objects/0/components/0/fields", Json::object()}},
         "Scenes/SC_Act1_Part1.scene: no Gameplay.ChoicePartManager plays the 1 puzzles that "
         "'Resources/Progression/ProgressionData.asset' (acts[0].chapters[0].parts[0].puzzleCount) counts"},
        {"no part names the scene",
         "SC_Act1_Part9",
         {},
         "Scenes/SC_Act1_Part9.scene: no part of 'Resources/Progression/ProgressionData.asset' has the "
         "sceneName "
         "'SC_Act1_Part9'"},
        {"no Part piece",
         "SC_Act1_Level1",
         {},
         "Scenes/SC_Act1_Level1.scene: the scene name 'SC_Act1_Level1' has no piece (split at '_') "
         "containing "
         "\"Part\": " +
             fallback + "no played part"},
        {"Part is case-sensitive",
         "SC_Act1_part1",
         {},
         "Scenes/SC_Act1_part1.scene: the scene name 'SC_Act1_part1' has no piece (split at '_') containing "
         "\"Part\": " +
             fallback + "no played part"},
        {"two Part pieces",
         "SC_Part1_Part2",
         {},
         "Scenes/SC_Part1_Part2.scene: the scene name 'SC_Part1_Part2' has 2 pieces containing \"Part\" "
         "('Part1', "
         "'Part2'): " +
             fallback + "the played part 2 times"},
        {"no number",
         "SC_Act1_Part",
         {},
         "Scenes/SC_Act1_Part.scene: the piece 'Part' of the scene name 'SC_Act1_Part' does not read as a "
         "decimal "
         "number after its first 4 characters (''): " +
             fallback + "an empty part"},
        {"not only a number",
         "SC_Act1_Part1b",
         {},
         "Scenes/SC_Act1_Part1b.scene: the piece 'Part1b' of the scene name 'SC_Act1_Part1b' does not read "
         "as a "
         "decimal number after its first 4 characters ('1b'): " +
             fallback + "an empty part"},
        {"Part inside the piece",
         "SC_Act1_MyPart1",
         {},
         "Scenes/SC_Act1_MyPart1.scene: the piece 'MyPart1' of the scene name 'SC_Act1_MyPart1' does not "
         "read as a "
         "decimal number after its first 4 characters ('rt1'): " +
             fallback + "an empty part"},
        // A manager alone makes a part scene.
        {"manager without an installer",
         "SC_Act1_part1",
         {{"/objects/0", {{"id", 1}, {"name", "Context"}}}},
         "Scenes/SC_Act1_part1.scene: the scene name 'SC_Act1_part1' has no piece (split at '_') containing "
         "\"Part\": " +
             fallback + "no played part"},
        // Neither: not a part scene, so its looping intro, its name and its missing part pass.
        {"not a part scene",
         "SC_MainMenu",
         {{"/objects/0", {{"id", 1}, {"name", "Context"}}},
          {"/objects/1", {{"id", 10}, {"name", "Level"}}},
          {std::string(kIntro) + "/wrapMode", 2}},
         ""},
    };
    for (const Case& c : cases)
    {
        // Adds the case's description to a failure, since the texts alone do not say which row of
        // the table produced them.
        SCOPED_TRACE(c.what);
        std::vector<std::string> expected;
        // A clean case keeps the list empty, so it fails on any problem at all.
        if (!c.problem.empty()) expected.push_back(c.problem);
        EXPECT_EQ(Problems(c.sceneName, c.changes), expected);
    }
}

// The failed load must be the only problem: the count check returns at once instead of also
// claiming that no part has this scene name, and the name itself is well formed.
TEST_F(PartSceneContentCheckTest, AMissingProgressionAssetIsAProblemOfEachPartScene)
{
    std::vector<std::string> problems = Problems("SC_Act1_Part1", {}, false);
    // Stops the test here on a mismatch, as the next lines read the first entry.
    ASSERT_EQ(problems.size(), 1u);
    // A search limited to position 0 tests for a prefix. What follows the colon is the loader's
    // own error text, which this test leaves open.
    EXPECT_EQ(problems[0].rfind("Scenes/SC_Act1_Part1.scene: the progression asset "
                                "'Resources/Progression/ProgressionData.asset' cannot be read: ",
                                0),
              0u)
        << problems[0];
}

} // namespace
