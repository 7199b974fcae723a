// The shipped templates instanced from their prototype build what a read of their text builds:
// the same objects, names, layers, transforms, components, enabled flags, field values,
// references and what OnFieldsApplied made of them.

#include "engine/anim/Animator.h"
#include "engine/anim/PlayableDirector.h"
#include "engine/audio/AudioSource.h"
#include "engine/data/Resources.h"
#include "engine/data/TemplateInstancer.h"
#include "engine/data/TemplatePrototype.h"
#include "engine/di/ProjectContext.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/testing/InstanceDump.h"
#include "engine/testing/TemplateRead.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/HorizontalLayoutGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/LayoutElement.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "game/audio/PlayButtonSound.h"
#include "game/content/ContentManager.h"
#include "game/core/GameSceneManager.h"
#include "game/core/LoadingScreen.h"
#include "game/core/installers/BackendInstaller.h"
#include "game/core/installers/ContentInstaller.h"
#include "game/core/installers/ProgressionInstaller.h"
#include "game/core/installers/SceneManagerInstaller.h"
#include "game/core/installers/UI_Installer.h"
#include "game/metagame/CharacterSkinObject.h"
#include "game/progression/PlayerAccount.h"
#include "game/progression/ProgressionManager.h"
#include "game/screens/ChoiceButton.h"
#include "game/screens/NoInternetPopup.h"
#include "game/services/AnalyticsManager.h"
#include "game/services/GameAdsManager.h"

#include <cstdlib>
#include <filesystem>
#include <gtest/gtest.h>

namespace
{

using namespace Engine;

// Lists the component types to describe, once for both ways of building, so that a difference
// between two dumps comes from the builds. The test also fails when a dump contains "no dump".
Testing::InstanceDump ContentDump()
{
    Testing::InstanceDump dump;
    // Animator and AudioSource are described by the path of the asset they hold, with a fixed text
    // for none, so that an unset controller or clip is compared too and never dereferenced.
    dump.Add<RectTransform>()
        .Add<Image>()
        .Add<Button>()
        .Add<Animator>([](Animator& a) { return a.controller() ? a.controller()->path() : "no controller"; })
        .Add<AudioSource>([](AudioSource& s) { return s.clip() ? s.clip()->path() : "no clip"; })
        .Add<HorizontalLayoutGroup>()
        .Add<Text>([](Text& t) { return t.plainText(); })
        .Add<LayoutElement>()
        .Add<Canvas>()
        .Add<PlayableDirector>()
        .Add<SpriteRenderer>()
        .Add<DI::ProjectContext>()
        .Add<GameUI::ChoiceButton>()
        .Add<GameAudio::PlayButtonSound>()
        .Add<MetaGame::CharacterSkinObjectHat>()
        .Add<MetaGame::CharacterSkinObjectGlasses>()
        .Add<GameUI::LoadingScreen>()
        .Add<GameUI::NoInternetPopup>()
        .Add<GameUI::GameSceneManager>()
        .Add<Installers::UI_Installer>()
        .Add<Installers::SceneManagerInstaller>()
        .Add<Installers::ProgressionInstaller>()
        .Add<Installers::ContentInstaller>()
        .Add<Installers::BackendInstaller>()
        .Add<Progression::ProgressionManager>()
        .Add<PlayerAccount>()
        .Add<Backend::GameAdsManager>()
        .Add<Backend::ContentManager>()
        .Add<Backend::AnalyticsManager>();
    return dump;
}

TEST(ContentTemplates, CopiesOfTheirPrototypesBuildWhatTheirTextBuilds)
{
    // A missing variable must end the test here: the path below can't be built from a null
    // pointer.
    const char* source = std::getenv("TOKIS_SOURCE_DIR");
    ASSERT_NE(source, nullptr) << "ctest sets TOKIS_SOURCE_DIR";
    const std::filesystem::path content = std::filesystem::path(source) / "content";
    // The application context lies outside Templates, so the walk would not find it and it is
    // named here. The walked paths are made relative to the content folder, which is set as the
    // content root below.
    std::vector<std::string> templates{"Context/ApplicationContext.template"};
    for (const auto& entry : std::filesystem::recursive_directory_iterator(content / "Templates"))
        if (entry.path().extension() == ".template")
            templates.push_back(std::filesystem::relative(entry.path(), content).generic_string());
    // Guards against a walk that finds little or nothing, with which the loop would pass having
    // compared almost no templates. The count includes the application context, so the walk itself
    // must give at least 15.
    ASSERT_GE(templates.size(), 16u);

    World world;
    world.Service<Resources>().SetContentRoot(content);
    GameObject* holder = world.CreateObject("Holder");
    holder->SetActive(false); // built, never woken: the builds alone are compared
    Testing::InstanceDump dump = ContentDump();
    // Opened before the loop, so that the error count at the end covers the loads, reads and
    // instancings of every template.
    LogCapture log;
    for (const std::string& path : templates)
    {
        SCOPED_TRACE(path);
        auto* asset = world.Service<Resources>().LoadFile<TemplateAsset>(path);
        ASSERT_NE(asset, nullptr);
        std::string problems;
        GameObject* read = Testing::BuildByReading(world, *asset, holder, problems);
        EXPECT_EQ(problems, "");
        ASSERT_NE(read, nullptr);
        // The build read from the text sets the expectation once; both instances are held against
        // it, so neither is merely compared with the other.
        const std::string expected = dump.Of(*read);
        EXPECT_EQ(expected.find("no dump"), std::string::npos) << expected;
        for (int i = 0; i < 2; ++i) // the first instancing reads the prototype; the second copies it
        {
            TemplateInstance instance = TemplateInstancer::Build(world, *asset, holder);
            ASSERT_TRUE(instance);
            EXPECT_EQ(dump.Of(*instance.root), expected) << "instance " << i;
        }
        // Equal dumps alone don't show how an instance was made, so the prototype must also exist
        // and be copyable. It is asked for after the builds, because the first of them reads it.
        ASSERT_NE(asset->prototype(), nullptr);
        EXPECT_TRUE(asset->prototype()->copyable());
    }
    EXPECT_EQ(log.Count(LogKind::Error), 0);
    world.Quit();
}

} // namespace
