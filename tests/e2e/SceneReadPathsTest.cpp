// Every shipped scene and template, read straight from its text as a load reads it and read as a
// parsed document: the same objects, components, fields and problems, and none left to the slower
// document walk.

#include "engine/core/World.h"
#include "engine/data/Json.h"
#include "engine/data/Resources.h"
#include "engine/data/SceneReaderComparison.h"
#include "engine/data/TemplateAsset.h"

#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <iterator>

namespace
{

TEST(SceneReadPaths, EveryShippedSceneAndTemplateReadsTheSameStraightFromItsText)
{
    Engine::World world;
    world.Service<Engine::Resources>().SetContentRoot(TOKIS_CONTENT_DIR);
    int files = 0;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(TOKIS_CONTENT_DIR))
    {
        const std::string extension = entry.path().extension().string();
        if (extension != ".scene" && extension != ".template") continue;
        const std::string file = std::filesystem::relative(entry.path(), TOKIS_CONTENT_DIR).string();
        SCOPED_TRACE(file);
        std::ifstream in(entry.path(), std::ios::binary);
        std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        Engine::SceneReadOptions options;
        options.resources = &world.Service<Engine::Resources>();
        options.isTemplate = extension == ".template";
        Engine::SceneReadComparison compared = Engine::SceneReaderComparison::Compare(text, file, options);
        EXPECT_EQ(compared.difference, "");
        EXPECT_TRUE(compared.read);
        EXPECT_TRUE(compared.takenByText);
        if (options.isTemplate)
        {
            // Kept as its text at load, its document parsed only when asked for.
            auto* asset = world.Service<Engine::Resources>().LoadFile<Engine::TemplateAsset>(file);
            ASSERT_NE(asset, nullptr);
            EXPECT_EQ(asset->text(), text);
            EXPECT_EQ(asset->document(), Engine::Json::Detail::ParseText(text));
        }
        ++files;
    }
    EXPECT_GT(files, 20);
    world.Quit();
}

} // namespace
