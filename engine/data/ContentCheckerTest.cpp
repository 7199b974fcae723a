/*
 * Runs a ContentChecker over a small content folder that the fixture writes, and compares the
 * problems it reports and what its hooks are shown. The folder mixes files that load with files
 * that break a rule, so one test can compare the whole problem list in order, and the next can
 * show that hooks are handed just the files without problems. The last test does without the
 * fixture and pins down how the content folder is located.
 */
#include "engine/data/ContentChecker.h"

#include "engine/data/ContentFolder.h"
#include "engine/data/SceneReader.h"
#include "engine/testing/SceneTestComponents.h"
#include "engine/testing/TestContent.h"

#include <gtest/gtest.h>

namespace
{

using namespace Engine;

// Members are built in declaration order and before the constructor's body runs, so world exists
// when content takes it, and content is ready for the Write calls.
class ContentCheckerTest : public ::testing::Test
{
protected:
    ContentCheckerTest()
    {
        SceneTest::RegisterSceneTestTypes();
        // Entry 0 is in order, entry 1 names a file that is not written, and entry 2 names one
        // that exists but has the wrong extension. The last two come back as scenes[1] and
        // scenes[2].
        content.Write("build.json", R"({"scenes": [{"name": "A", "file": "Scenes/A.scene"},
            {"name": "Gone", "file": "Scenes/Gone.scene"}, {"name": "T", "file": "Templates/T.template"}]})");
        // One component with two faults: no object here has id 9, and the asset exists but does
        // not read. Both must be reported, so the first may not end the check of the file.
        content.Write("Scenes/A.scene", R"({"objects": [{"id": 1, "name": "Root", "components": [
            {"type": "SceneTest.Everything", "fields": {"target": 9, "settings": "Resources/Bad.asset"}}]}]})");
        // Not in the build list, yet the hooks below see it: files are found by walking the
        // folder, not through build.json.
        content.Write("Scenes/Good.scene",
                      R"({"objects": [{"name": "G", "components": [{"type": "SceneTest.Probe"}]}]})");
        content.Write("Templates/T.template", R"({"objects": [{"name": "T"}, {"name": "U"}]})");
        content.Write("Templates/Ok.template", R"({"objects": [{"name": "Ok"}]})");
        // The misspelt field name is the fault; the known ones are value, text and next.
        content.Write("Resources/Bad.asset", R"({"type": "SceneTest.Settings", "fields": {"vale": 1}})");
        content.Write("Resources/Fine.asset", R"({"type": "SceneTest.Settings"})");
        content.Write("Resources/Notes.txt", "not checked");
    }

    World world;
    Testing::TestContent content{world};
    LogCapture log; // the checker's own scene loads are refused with an error line each
};

TEST_F(ContentCheckerTest, ListsEveryProblemWithWhereItIs)
{
    ContentChecker checker(content.root());
    ContentProblems problems = checker.Run();
    std::vector<std::string> texts;
    for (const ContentProblem& p : problems.list())
        texts.push_back(p.Text());
    // The build list's problems come first, then the files in path order. The bad asset shows up
    // twice: on its own, and inside the problem of the scene that refers to it.
    EXPECT_EQ(texts,
              (std::vector<std::string>{
                  "build.json, field 'scenes[1].file': scene 'Gone' names 'Scenes/Gone.scene', which is not "
                  "in the content folder",
                  "build.json, field 'scenes[2].file': 'Templates/T.template' is not a .scene file",
                  "Resources/Bad.asset, field 'vale': unknown field (the fields are: value, text, next)",
                  "Scenes/A.scene, object 'Root' (id 1), component SceneTest.Everything [0], field 'target': "
                  "dangling reference: no object or component of this file has id 9",
                  "Scenes/A.scene, object 'Root' (id 1), component SceneTest.Everything [0], field "
                  "'settings': asset 'Resources/Bad.asset' cannot be read:\n"
                  "Resources/Bad.asset, field 'vale': unknown field (the fields are: value, text, next)",
                  "Templates/T.template, field 'objects': a template has exactly one root object, this one "
                  "has 2"}));
    // Two scenes, two templates and two assets; build.json and Notes.txt are not in the count.
    EXPECT_EQ(checker.filesChecked(), 6u);
}

TEST_F(ContentCheckerTest, HooksSeeEveryCleanFileBuiltButNeverWokenThenTheFolder)
{
    Testing::FrameTrace trace(world);
    // A shared pointer to a local: it has to be reset before this test returns, or later tests
    // would write through a dangling one.
    SceneTest::trace = &trace;
    ContentChecker checker(content.root());
    std::vector<std::string> seen;
    checker.AddFileCheck("names",
                         [&](World&, const CheckedFile& file, ContentProblems& problems)
                         {
                             // Builds one line per file from whichever members are set: a scene
                             // comes with builtScene, a template with builtRoot, an asset with
                             // asset alone.
                             std::string what = file.path;
                             if (file.scene)
                                 what += " objects " + std::to_string(file.scene->objects().size());
                             if (file.builtScene)
                             {
                                 GameObject* root = file.builtScene->root(0);
                                 what += " built '" + file.builtScene->name() + "' " + root->name();
                                 if (root->GetComponent<SceneTest::Probe>()) what += " with a probe";
                             }
                             if (file.builtRoot) what += " built " + file.builtRoot->name();
                             if (file.asset) what += " asset " + file.asset->typeName();
                             seen.push_back(what);
                             // The object's text brings its own quotes, and the empty component
                             // and field are left out of the line, giving "Templates/Ok.template,
                             // object 'Ok': rule broken".
                             if (file.kind == CheckedFile::Kind::Template)
                                 problems.Add({file.path, "'Ok'", {}, {}, "rule broken"});
                         });
    checker.AddFileCheck("throws",
                         [](World&, const CheckedFile& file, ContentProblems&)
                         {
                             // The exception must turn into a problem of this file without ending
                             // the run: the template and the folder check still follow in seen.
                             if (file.path == "Scenes/Good.scene") throw std::runtime_error("boom");
                         });
    checker.AddFolderCheck("last", [&](World&, ContentProblems&) { seen.push_back("folder"); });
    ContentProblems problems = checker.Run();
    SceneTest::trace = nullptr;
    // A.scene, T.template and Bad.asset are missing because they have problems of their own. The
    // folder check comes last, once, even though file checks failed before it.
    EXPECT_EQ(seen, (std::vector<std::string>{"Resources/Fine.asset asset SceneTest.Settings",
                                              "Scenes/Good.scene objects 1 built 'Good' G with a probe",
                                              "Templates/Ok.template objects 1 built Ok", "folder"}));
    // No component woke; the asset read is unloaded with the checker's world.
    EXPECT_EQ(trace.rows, (std::vector<std::string>{"0 idle OnDisable asset Fine"}));
    // Searched rather than compared whole, as the text also holds the problems of the fixture's
    // bad files.
    std::string text = problems.Text();
    EXPECT_NE(text.find("Templates/Ok.template, object 'Ok': rule broken"), std::string::npos) << text;
    EXPECT_NE(text.find("Scenes/Good.scene: check 'throws' failed: boom"), std::string::npos) << text;
}

TEST(ContentFolder, FoundAboveABuildTreeOrAsGiven)
{
    TestFolder folder;
    std::filesystem::create_directories(folder / "content");
    std::filesystem::create_directories(folder / "build/test/app");
    // The temporary stream closes at the end of the statement, so the file is on disk before the
    // searches.
    std::ofstream(folder / "content/build.json") << "{}";
    EXPECT_EQ(ContentFolder::FindAbove(folder / "build/test/app"), folder / "content");
    // Starting in content itself, the first try is content/content/build.json; the match comes one
    // step up.
    EXPECT_EQ(ContentFolder::FindAbove(folder / "content"), folder / "content");
    EXPECT_EQ(ContentFolder::Find((folder / "nope").string()), std::filesystem::path());
    // A given folder is taken without looking for a build list: this one has none directly inside.
    EXPECT_EQ(ContentFolder::Find(folder.Path().string()), folder.Path());
}

} // namespace
