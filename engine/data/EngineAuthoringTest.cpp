// Every engine component kind read from a small scene file with its fields set, and every engine
// asset type read from its file: the values land, and a wrong value names file, object, component
// and field.

#include "engine/anim/Animator.h"
#include "engine/anim/PlayableDirector.h"
#include "engine/audio/AudioListener.h"
#include "engine/audio/AudioMixerSnapshotRef.h"
#include "engine/audio/AudioSource.h"
#include "engine/data/Json.h"
#include "engine/data/SceneReader.h"
#include "engine/di/ProjectContext.h"
#include "engine/di/SceneContext.h"
#include "engine/physics/Rigidbody2D.h"
#include "engine/physics/SpringJoint2D.h"
#include "engine/render/LineRenderer.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/ParticleSystemRenderer.h"
#include "engine/render/PostProcessVolume.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/testing/FrameTrace.h"
#include "engine/testing/TestContent.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/ContentSizeFitter.h"
#include "engine/ui/GridLayoutGroup.h"
#include "engine/ui/HorizontalLayoutGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/LayoutElement.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/Text.h"
#include "engine/ui/Toggle.h"

#include <functional>
#include <gtest/gtest.h>
#include <ostream>

namespace AuthoringTest
{

// Feeds small JSON scenes and assets through the real readers and checks both outcomes: values
// that land in the built objects, and problems that name the right place. The EngineAuthoring
// fixture writes a set of linked assets, SceneWith wraps one component's fields in a scene, and
// Build reads that scene and instances it. The FieldsLand, BadFields and BadAssets tables run one
// parameterized test per row, while two plain tests load assets directly. The two component types
// declared first exist to be referenced from, or read out of, those scenes; the installer binds
// nothing because its type is all that matters.
class Installer : public Engine::DI::MonoInstaller
{
public:
    void InstallBindings(Engine::DI::DiContainer&) override {}
};

// A component holding a mixer snapshot reference, as game components do.
class SnapshotUser : public Engine::Component
{
public:
    Engine::AudioMixerSnapshotRef pauseMix;
    // The visitor gets the JSON key together with the member it fills, so the string here must
    // match the key used in the MixerSnapshotReference and MixerSnapshot rows of the tables below.
    template <class V> void Fields(V& v) { v("pauseMix", pauseMix); }
};

} // namespace AuthoringTest

// The quoted name is what a scene writes as a component's "type". SceneWith and the table rows
// spell these names out, so a rename here has to be repeated there.
TOKIS_COMPONENT(AuthoringTest::Installer, "AuthoringTest.Installer", 0);
TOKIS_COMPONENT(AuthoringTest::SnapshotUser, "AuthoringTest.SnapshotUser", 0);

namespace
{

using namespace Engine;

// Used as a label: the scene text goes to the reader as a string, and no file is written under
// this path. BadFields expects to find it again in ContentProblem::file.
const char* kFile = "Scenes/Authoring.scene";

// Object 'A' (id 1) holds the component under test (id 10); its child 'B' (id 2) holds what
// references point at: a RectTransform (id 3), a Rigidbody2D (id 4) and an installer (id 5).
std::string SceneWith(const std::string& type, const std::string& fields)
{
    // Both arguments are pasted in unescaped, so type is a bare name and fields a complete JSON
    // object, "{}" at the least. With "Engine.Canvas" and {"sortOrder": 3} the component becomes
    // {"id": 10, "type": "Engine.Canvas", "fields": {"sortOrder": 3}}. The table rows refer to ids
    // 2 to 5 by number, and BadFields expects ids 1 and 10 in its problems, so renumbering here
    // breaks them.
    return R"({"objects": [{"id": 1, "name": "A", "components": [{"id": 10, "type": ")" + type +
           R"(", "fields": )" + fields + R"(}], "children": [{"id": 2, "name": "B", "components": [
               {"id": 3, "type": "Engine.RectTransform"}, {"id": 4, "type": "Engine.Rigidbody2D"},
               {"id": 5, "type": "AuthoringTest.Installer"}]}]}]})";
}

// Each test gets its own world, content and problem list, so assets changed or destroyed by one
// test are not seen by the next.
class EngineAuthoring : public ::testing::Test
{
protected:
    EngineAuthoring()
    {
        // The assets must be written before a test reads a scene, because the scenes name them by
        // path. This timeline lasts 0.25 s and its one track, 'Logo', is active from 0 to 0.1 s,
        // which leaves a later stretch where the PlayableDirector row can see the target switched
        // off.
        content.Write("Resources/Timelines/Blink.asset", R"({"type": "Engine.TimelineAsset", "fields": {
            "duration": 0.25, "tracks": [{"kind": 0, "name": "Logo", "ranges": [{"start": 0, "end": 0.1}]}],
            "signals": [{"time": 0.25, "name": "done"}]}})");
        // The 'Open' state names the timeline above by path, so loading this controller loads that
        // asset too. 'Open' is the second state, which is why the tests look at states[1].
        content.Write("Resources/Anim/Panel.asset", R"({"type": "Engine.AnimatorController", "fields": {
            "parameters": [{"name": "Show", "type": 0}],
            "states": [{"name": "Hidden"}, {"name": "Open", "timeline": "Resources/Timelines/Blink.asset",
                        "events": [{"normalizedTime": 1, "name": "Opened"}]}],
            "transitions": [{"from": "Hidden", "to": "Open", "conditions": [{"kind": 0, "parameter": "Show"}]}]}})");
        content.Write("Resources/Audio/Click.asset",
                      R"({"type": "Engine.AudioClip", "fields": {"length": 0.25}})");
        // 'Stings' has to follow 'Music', since a parent must be listed before its children; the
        // MixerParentListedLater row covers the reverse order. 'Master' is named by the exposed
        // parameter without being listed as a group: the mixer supplies it itself. The two
        // snapshots give 'Music' different volumes, 0 and -20, so a test can tell which one it
        // got.
        content.Write("Resources/Audio/Main.asset", R"({"type": "Engine.AudioMixer", "fields": {
            "groups": [{"name": "Music", "volume": -6}, {"name": "Stings", "parent": "Music"}],
            "exposedParameters": [{"name": "MasterVolume", "group": "Master"}],
            "snapshots": [{"name": "Gameplay", "volumes": [{"group": "Music", "volume": 0}]},
                          {"name": "Pause", "volumes": [{"group": "Music", "volume": -20}]}]}})");
        // The colour leaves out "a" and the offset leaves out "y" on purpose:
        // AssetFilesReadIntoTheirTypes expects them to read as 1 and 0.
        content.Write("Resources/Materials/Glow.asset", R"({"type": "Engine.Material", "fields": {
            "shaderName": "UI/Glow", "floats": {"_Glow": 0.5}, "colors": {"_Color": {"r": 1, "g": 0, "b": 0}},
            "textureOffsets": {"_MainTex": {"x": 0.25}}}})");
        // Has no "fields" object at all, which is valid for a type without fields.
        content.Write("Resources/Post/Night.asset", R"({"type": "Engine.PostProcessProfile"})");
        world.Frame(Testing::kFrame); // out of any frame step: objects go to the active scene
    }

    // The built object 'A', or null with the problems kept.
    GameObject* Build(const std::string& text)
    {
        SceneReadOptions options;
        options.resources = &content.resources();
        // Starts from an empty list, so that the count BadFields checks belongs to this read
        // alone.
        problems = ContentProblems();
        std::unique_ptr<PreparedScene> scene = SceneReader::Read(text, kFile, options, problems);
        // A null scene means the reader refused the text. The reasons stay in the problems member
        // for the caller to print or inspect.
        if (!scene) return nullptr;
        // Build returns the scene's root objects. SceneWith writes a single root, so index 0 is
        // 'A', and 'B' is reached as its child.
        return scene->Build(world, nullptr)[0];
    }

    // Declared first because content is constructed from it. Members are destroyed in reverse
    // order, so the world also outlives the content that refers to it.
    World world;
    Testing::TestContent content{world};
    ContentProblems problems;
};

// One row of the FieldsLand table: a component type, the JSON for its fields, and a function that
// inspects the built object 'A'.
struct FieldCase
{
    // Also becomes part of the test's name, so it must be unique within the table and hold nothing
    // but letters, digits and underscores, as googletest requires.
    const char* name;
    const char* type;
    std::string fields;
    std::function<void(GameObject& a)> check;
};

// Googletest finds this overload by argument-dependent lookup and prints the row's name for a
// parameter. Without it the raw bytes of the struct would be printed.
void PrintTo(const FieldCase& c, std::ostream* os)
{
    *os << c.name;
}

// Throws where an ASSERT macro would not compile, since those return without a value and this
// function must return a reference. Googletest catches the exception by default and reports it as
// a failure of that row, so the checks never go through a null pointer.
template <class T> T& Get(GameObject& a)
{
    T* c = a.GetComponent<T>();
    if (!c) throw std::runtime_error("no component of the type under test");
    return *c;
}

// Relies on the layout made by SceneWith, where 'B' is the one child of 'A'. There is no check for
// an object without children.
GameObject& ChildB(GameObject& a)
{
    return *a.child(0);
}

// Adds the parameter through WithParamInterface because EngineAuthoring already derives from
// ::testing::Test. TestWithParam would bring in a second Test base.
class FieldsLand : public EngineAuthoring, public ::testing::WithParamInterface<FieldCase>
{
};

// Builds the row's scene, confirms that the first component is of the named type, then hands 'A'
// to the row's own check. An ASSERT inside a check leaves just that lambda, which is enough here
// because nothing follows the call.
TEST_P(FieldsLand, ValuesReachTheComponent)
{
    const FieldCase& c = GetParam();
    GameObject* a = Build(SceneWith(c.type, c.fields));
    // Stops before the null object is used, and prints the reader's problems so that a refused row
    // explains itself.
    ASSERT_TRUE(a) << problems.Text();
    EXPECT_EQ(a->component(0)->typeInfo().name, c.type);
    c.check(*a);
}

// Each row sets fields to values that can be told apart afterwards and then reads them back
// through the component. Enum fields are written as integers in the JSON and compared with the
// named enumerator, so the rows also pin the numbering that authored files depend on. The function
// at the end takes each test's name from its row.
INSTANTIATE_TEST_SUITE_P(
    Table, FieldsLand,
    ::testing::Values(
        FieldCase{"PlayableDirector", "Engine.PlayableDirector",
                  R"({"playableAsset": "Resources/Timelines/Blink.asset", "playOnAwake": true, "wrapMode": 2,
                      "bindings": [{"track": "Logo", "target": 2}]})",
                  [](GameObject& a)
                  {
                      auto& d = Get<PlayableDirector>(a);
                      ASSERT_TRUE(d.asset());
                      EXPECT_EQ(d.asset()->path(), "Resources/Timelines/Blink.asset");
                      // The director takes its length from the asset: the row gives no duration,
                      // and 0.25 comes from Blink.asset.
                      EXPECT_EQ(d.duration(), 0.25);
                      EXPECT_TRUE(d.playOnAwake);
                      EXPECT_EQ(d.wrapMode, WrapMode::Loop);
                      // No frame runs after the scene is built, so Evaluate is called by hand to
                      // apply the timeline. At time 0 the 'Logo' range [0, 0.1) covers the
                      // director and 'B' is active; at 0.2 it has ended, and a second Evaluate is
                      // needed to switch 'B' off.
                      d.Evaluate(); // the binding drives B: active inside [0, 0.1)
                      EXPECT_TRUE(ChildB(a).activeSelf());
                      d.SetTime(0.2);
                      d.Evaluate();
                      EXPECT_FALSE(ChildB(a).activeSelf());
                  }},
        FieldCase{"Animator", "Engine.Animator", R"({"controller": "Resources/Anim/Panel.asset"})",
                  [](GameObject& a)
                  {
                      auto& animator = Get<Animator>(a);
                      ASSERT_TRUE(animator.controller());
                      EXPECT_EQ(animator.controller()->path(), "Resources/Anim/Panel.asset");
                      // Reaches through the controller to its second state, 'Open', to show that
                      // the nested timeline path was resolved as well.
                      EXPECT_EQ(animator.controller()->states[1].timeline->duration, 0.25);
                  }},
        FieldCase{
            "AudioSource", "Engine.AudioSource",
            R"({"volume": 0.5, "pitch": 2, "panStereo": -1, "loop": true, "mute": true, "playOnAwake": false,
                      "outputAudioMixerGroup": {"mixer": "Resources/Audio/Main.asset", "group": "Stings"},
                      "clip": "Resources/Audio/Click.asset"})",
            [](GameObject& a)
            {
                auto& s = Get<AudioSource>(a);
                EXPECT_EQ(s.volume, 0.5f);
                EXPECT_EQ(s.pitch, 2);
                EXPECT_EQ(s.panStereo, -1);
                EXPECT_TRUE(s.loop);
                EXPECT_TRUE(s.mute);
                EXPECT_FALSE(s.playOnAwake);
                ASSERT_TRUE(s.outputAudioMixerGroup);
                EXPECT_EQ(s.outputAudioMixerGroup->name(), "Stings");
                // The row names just the mixer and 'Stings'. The parent and the owning mixer come
                // from Main.asset, so these two lines show that the group belongs to a fully
                // loaded mixer. The name 'Main' is given nowhere inside that asset; it matches the
                // file name without its extension.
                EXPECT_EQ(s.outputAudioMixerGroup->parent()->name(), "Music");
                EXPECT_EQ(s.outputAudioMixerGroup->audioMixer().name(), "Main");
                ASSERT_TRUE(s.clip());
                EXPECT_EQ(s.clip()->name(), "Click");
                EXPECT_EQ(s.clip()->length(), 0.25);
                EXPECT_EQ(AudioClip::Find("Click"), s.clip()); // a loaded clip is known by name
            }},
        FieldCase{"AudioListener", "Engine.AudioListener", "{}",
                  [](GameObject& a) { EXPECT_TRUE(a.GetComponent<AudioListener>()); }},
        FieldCase{"Canvas", "Engine.Canvas", R"({"sortOrder": 3})",
                  [](GameObject& a) { EXPECT_EQ(Get<Canvas>(a).sortOrder(), 3); }},
        FieldCase{"RectTransform", "Engine.RectTransform",
                  R"({"anchorMin": {"x": 0, "y": 0}, "anchorMax": {"x": 1, "y": 1}, "pivot": {"x": 0, "y": 1},
                      "sizeDelta": {"x": -20, "y": -10}, "anchoredPosition": {"x": 5, "y": -5}})",
                  [](GameObject& a)
                  {
                      auto& r = Get<RectTransform>(a);
                      EXPECT_EQ(r.anchorMin(), (Vec2{0, 0}));
                      EXPECT_EQ(r.anchorMax(), (Vec2{1, 1}));
                      EXPECT_EQ(r.pivot(), (Vec2{0, 1}));
                      EXPECT_EQ(r.sizeDelta(), (Vec2{-20, -10}));
                      EXPECT_EQ(r.anchoredPosition(), (Vec2{5, -5}));
                      // The child's rectangle (defaults: centred, 100 x 100) sits at its parent's centre.
                      Vec2 parentCentre{r.rect().width / 2, -r.rect().height / 2};
                      // The parent's pivot is (0, 1), its top left corner, and y grows upwards, so
                      // its centre lies half a width to the right and half a height down. A parent
                      // of 80 x 40 would put the child at (40, -20), which is why the expected y
                      // is negated.
                      const Vec3& local = ChildB(a).transform().localPosition;
                      EXPECT_EQ((Vec2{local.x, local.y}), parentCentre);
                  }},
        FieldCase{"Image", "Engine.Image",
                  R"({"color": {"r": 0.5, "a": 0.25}, "raycastTarget": false, "sprite": "icon", "type": 1,
                      "fillMethod": 2, "fillAmount": 0.25, "preserveAspect": true, "alphaHitTestMinimumThreshold": 0.5})",
                  [](GameObject& a)
                  {
                      auto& i = Get<Image>(a);
                      // Channels left out of the JSON keep their default of 1: {"r": 0.5, "a":
                      // 0.25} gives (0.5, 1, 1, 0.25).
                      EXPECT_EQ(i.color(), (Color{0.5f, 1, 1, 0.25f}));
                      EXPECT_FALSE(i.raycastTarget());
                      EXPECT_EQ(i.sprite(), "icon");
                      // The integers in the row map to enumerators: type 1 is Filled and
                      // fillMethod 2 is Radial360.
                      EXPECT_EQ(i.type(), ImageType::Filled);
                      EXPECT_EQ(i.fillMethod(), FillMethod::Radial360);
                      EXPECT_EQ(i.fillAmount(), 0.25f);
                      EXPECT_TRUE(i.preserveAspect());
                      EXPECT_EQ(i.alphaHitTestMinimumThreshold(), 0.5f);
                  }},
        FieldCase{
            "Text", "Engine.Text",
            R"({"color": {"g": 0}, "text": "<b>Go</b> on", "font": "Main", "fontSize": 20, "fontSizeMin": 12,
                      "fontSizeMax": 30, "alignment": 4, "richText": true, "autoSize": true})",
            [](GameObject& a)
            {
                auto& t = Get<Text>(a);
                EXPECT_EQ(t.color(), (Color{1, 0, 1, 1}));
                EXPECT_EQ(t.text(), "<b>Go</b> on");
                // text() keeps the markup as authored, while plainText() drops the <b> tags.
                EXPECT_EQ(t.plainText(), "Go on");
                EXPECT_EQ(t.font(), "Main");
                EXPECT_EQ(t.fontSize(), 20);
                EXPECT_EQ(t.fontSizeMin(), 12);
                EXPECT_EQ(t.fontSizeMax(), 30);
                EXPECT_EQ(t.alignment(), Alignment::MiddleCenter);
                EXPECT_TRUE(t.richText());
                EXPECT_TRUE(t.autoSize());
            }},
        FieldCase{
            "Button", "Engine.Button",
            R"({"interactable": false, "onClick": [{"target": 2, "action": "SetActive", "arg": {"bool": false}}]})",
            [](GameObject& a)
            {
                auto& b = Get<Button>(a);
                EXPECT_FALSE(b.interactable());
                // Raise runs the listeners directly, without a tap, so it works although the
                // button is not interactable. The listener was read from the file: target 2 is
                // object 'B', and SetActive with false switches it off.
                b.onClick.Raise();
                EXPECT_FALSE(ChildB(a).activeSelf());
            }},
        FieldCase{"Toggle", "Engine.Toggle",
                  R"({"isOn": true, "interactable": false,
                      "onValueChanged": [{"target": 2, "action": "SetActive", "arg": {"bool": false}}]})",
                  [](GameObject& a)
                  {
                      auto& t = Get<Toggle>(a);
                      EXPECT_TRUE(t.isOn());
                      EXPECT_FALSE(t.interactable());
                      // The toggle starts on, so this is a real change of value and the listener
                      // runs. It also shows that code can change a toggle whose interactable is
                      // false.
                      t.SetIsOn(false);
                      EXPECT_FALSE(ChildB(a).activeSelf());
                  }},
        FieldCase{
            "HorizontalLayoutGroup", "Engine.HorizontalLayoutGroup",
            R"({"padding": {"left": 1, "right": 2, "top": 3, "bottom": 4}, "childAlignment": 4, "spacing": 5,
                      "childControlWidth": false, "childControlHeight": true, "childForceExpandWidth": false,
                      "childForceExpandHeight": true})",
            [](GameObject& a)
            {
                auto& g = Get<HorizontalLayoutGroup>(a);
                RectPadding p = g.padding();
                // The four sides have four different values and are compared in a fixed order, so
                // two sides swapped by the reader would show up.
                EXPECT_EQ((std::vector<float>{p.left, p.right, p.top, p.bottom}),
                          (std::vector<float>{1, 2, 3, 4}));
                EXPECT_EQ(g.childAlignment(), Alignment::MiddleCenter);
                EXPECT_EQ(g.spacing(), 5);
                EXPECT_FALSE(g.childControlWidth());
                EXPECT_TRUE(g.childControlHeight());
                EXPECT_FALSE(g.childForceExpandWidth());
                EXPECT_TRUE(g.childForceExpandHeight());
            }},
        FieldCase{"GridLayoutGroup", "Engine.GridLayoutGroup",
                  R"({"padding": {"top": 8}, "childAlignment": 1, "cellSize": {"x": 50, "y": 60},
                      "spacing": {"x": 2, "y": 3}, "constraint": 1, "constraintCount": 3})",
                  [](GameObject& a)
                  {
                      auto& g = Get<GridLayoutGroup>(a);
                      EXPECT_EQ(g.padding().top, 8);
                      // Alignment 1 is UpperCenter here, where 4 is MiddleCenter in the rows for
                      // Text and HorizontalLayoutGroup. The spacing of a grid is a pair, unlike
                      // the single number of a horizontal group.
                      EXPECT_EQ(g.childAlignment(), Alignment::UpperCenter);
                      EXPECT_EQ(g.cellSize(), (Vec2{50, 60}));
                      EXPECT_EQ(g.spacing(), (Vec2{2, 3}));
                      EXPECT_EQ(g.constraint(), GridConstraint::FixedColumnCount);
                      EXPECT_EQ(g.constraintCount(), 3);
                  }},
        FieldCase{"ContentSizeFitter", "Engine.ContentSizeFitter",
                  R"({"horizontalFit": 1, "verticalFit": 1})",
                  [](GameObject& a)
                  {
                      auto& f = Get<ContentSizeFitter>(a);
                      EXPECT_EQ(f.horizontalFit(), FitMode::PreferredSize);
                      EXPECT_EQ(f.verticalFit(), FitMode::PreferredSize);
                  }},
        FieldCase{"LayoutElement", "Engine.LayoutElement",
                  R"({"ignoreLayout": true, "preferredWidth": 120, "preferredHeight": 40})",
                  [](GameObject& a)
                  {
                      auto& e = Get<LayoutElement>(a);
                      EXPECT_TRUE(e.ignoreLayout());
                      EXPECT_EQ(e.preferredWidth(), 120);
                      EXPECT_EQ(e.preferredHeight(), 40);
                  }},
        FieldCase{"ScrollRect", "Engine.ScrollRect",
                  R"({"content": 3, "viewport": 3, "horizontal": false, "vertical": true})",
                  [](GameObject& a)
                  {
                      auto& s = Get<ScrollRect>(a);
                      // Both fields hold 3, the id of the RectTransform on 'B'. That component
                      // comes after the ScrollRect in the scene text, so the reader has to resolve
                      // references to ids it has not reached yet.
                      RectTransform* b = ChildB(a).GetComponent<RectTransform>();
                      EXPECT_EQ(s.content(), b);
                      EXPECT_EQ(s.viewport(), b);
                      EXPECT_FALSE(s.horizontal());
                      EXPECT_TRUE(s.vertical());
                  }},
        FieldCase{"SpriteRenderer", "Engine.SpriteRenderer",
                  R"({"sortingOrder": 2, "sharedMaterial": "Resources/Materials/Glow.asset", "sprite": "star",
                      "color": {"b": 0}})",
                  [](GameObject& a)
                  {
                      auto& r = Get<SpriteRenderer>(a);
                      EXPECT_EQ(r.sortingOrder, 2);
                      ASSERT_TRUE(r.sharedMaterial());
                      EXPECT_EQ(r.sharedMaterial()->name(), "Glow");
                      // Reading the shared material must not give the renderer a copy of its own,
                      // so this check comes after the two sharedMaterial() calls.
                      EXPECT_FALSE(r.hasOwnMaterial());
                      EXPECT_EQ(r.sprite, "star");
                      EXPECT_EQ(r.color, (Color{1, 1, 0, 1}));
                  }},
        FieldCase{"ParticleSystem", "Engine.ParticleSystem", R"({"playOnAwake": false})",
                  [](GameObject& a) { EXPECT_FALSE(Get<ParticleSystem>(a).playOnAwake); }},
        FieldCase{"ParticleSystemRenderer", "Engine.ParticleSystemRenderer",
                  R"({"sortingOrder": 4, "sharedMaterial": "Resources/Materials/Glow.asset"})",
                  [](GameObject& a)
                  {
                      auto& r = Get<ParticleSystemRenderer>(a);
                      EXPECT_EQ(r.sortingOrder, 4);
                      ASSERT_TRUE(r.sharedMaterial());
                      // The shader name comes from the asset's "shaderName" field, unlike name(),
                      // which the SpriteRenderer row finds to be 'Glow'.
                      EXPECT_EQ(r.sharedMaterial()->shaderName(), "UI/Glow");
                  }},
        FieldCase{"PostProcessVolume", "Engine.PostProcessVolume",
                  R"({"profile": "Resources/Post/Night.asset", "weight": 0.5, "priority": 2})",
                  [](GameObject& a)
                  {
                      auto& v = Get<PostProcessVolume>(a);
                      ASSERT_TRUE(v.profile);
                      EXPECT_EQ(v.profile->name(), "Night");
                      EXPECT_EQ(v.weight, 0.5f);
                      EXPECT_EQ(v.priority, 2);
                  }},
        FieldCase{"LineRenderer", "Engine.LineRenderer",
                  R"({"sortingOrder": 1, "startWidth": 0.5, "endWidth": 0.25, "useWorldSpace": false,
                      "positions": [{"x": 0}, {"x": 1, "y": 2}]})",
                  [](GameObject& a)
                  {
                      auto& l = Get<LineRenderer>(a);
                      EXPECT_EQ(l.sortingOrder, 1);
                      EXPECT_EQ(l.startWidth, 0.5f);
                      EXPECT_EQ(l.endWidth, 0.25f);
                      EXPECT_FALSE(l.useWorldSpace);
                      // Coordinates left out read as 0, so {"x": 0} gives (0, 0, 0) and {"x": 1,
                      // "y": 2} gives (1, 2, 0).
                      EXPECT_EQ(l.positions(), (std::vector<Vec3>{{0, 0, 0}, {1, 2, 0}}));
                  }},
        FieldCase{"Rigidbody2D", "Engine.Rigidbody2D",
                  R"({"bodyType": 1, "gravityScale": 0, "velocity": {"x": 1, "y": 2}, "mass": 3})",
                  [](GameObject& a)
                  {
                      auto& b = Get<Rigidbody2D>(a);
                      // bodyType 1 is Kinematic. The mass is read through a method because it has
                      // a rule to keep: the Rigidbody2DMassless row shows 0 being refused.
                      EXPECT_EQ(b.bodyType, BodyType::Kinematic);
                      EXPECT_EQ(b.gravityScale, 0);
                      EXPECT_EQ(b.velocity, (Vec2{1, 2}));
                      EXPECT_EQ(b.mass(), 3);
                  }},
        FieldCase{"SpringJoint2D", "Engine.SpringJoint2D",
                  R"({"connectedBody": 4, "anchor": {"x": 1}, "connectedAnchor": {"y": -1}, "distance": 2,
                      "autoConfigureDistance": false, "frequency": 3, "dampingRatio": 0.5, "spring": 10, "damper": 1})",
                  [](GameObject& a)
                  {
                      auto& j = Get<SpringJoint2D>(a);
                      // Id 4 is the Rigidbody2D component on 'B', not the object itself; the
                      // SpringJoint2D row of the other table shows that the object's id, 2, is
                      // refused.
                      EXPECT_EQ(j.connectedBody.Get(), ChildB(a).GetComponent<Rigidbody2D>());
                      // Each anchor gives one coordinate and the other reads as 0: {"x": 1} is (1,
                      // 0) and {"y": -1} is (0, -1).
                      EXPECT_EQ(j.anchor, (Vec2{1, 0}));
                      EXPECT_EQ(j.connectedAnchor, (Vec2{0, -1}));
                      EXPECT_EQ(j.distance, 2);
                      EXPECT_FALSE(j.autoConfigureDistance);
                      EXPECT_EQ(j.frequency, 3);
                      EXPECT_EQ(j.dampingRatio, 0.5f);
                      EXPECT_EQ(j.spring, 10);
                      EXPECT_EQ(j.damper, 1);
                  }},
        FieldCase{"ProjectContext", "DI.ProjectContext", R"({"installers": [5]})",
                  [](GameObject& a)
                  {
                      auto& c = Get<DI::ProjectContext>(a);
                      ASSERT_EQ(c.installers.size(), 1u);
                      // The field expects a MonoInstaller and id 5 is a type derived from it, so
                      // the reference has to accept derived components. The next row lists the
                      // same id twice and expects both entries to be kept.
                      EXPECT_EQ(c.installers[0].Get(), ChildB(a).GetComponent<AuthoringTest::Installer>());
                  }},
        FieldCase{"SceneContext", "DI.SceneContext", R"({"installers": [5, 5]})",
                  [](GameObject& a) { EXPECT_EQ(Get<DI::SceneContext>(a).installers.size(), 2u); }},
        FieldCase{"MixerSnapshotReference", "AuthoringTest.SnapshotUser",
                  R"({"pauseMix": {"mixer": "Resources/Audio/Main.asset", "snapshot": "Pause"}})",
                  [](GameObject& a)
                  {
                      // The component stores a reference made of a mixer path and a snapshot name,
                      // and Resolve turns it into the snapshot object.
                      std::shared_ptr<AudioMixerSnapshot> pause =
                          Get<AuthoringTest::SnapshotUser>(a).pauseMix.Resolve();
                      ASSERT_TRUE(pause);
                      EXPECT_EQ(pause->name(), "Pause");
                      // Starts at a value other than the expected one, so the -20 checked below
                      // must have been written by the call. It also tells 'Pause' from 'Gameplay',
                      // which sets 'Music' to 0.
                      float dB = 0;
                      EXPECT_TRUE(pause->TryGetGroupVolume("Music", dB));
                      EXPECT_EQ(dB, -20);
                  }}),
    [](const ::testing::TestParamInfo<FieldCase>& info) { return std::string(info.param.name); });

// One row of the BadFields table: fields that must be refused, and where and how the problem must
// be reported.
struct BadFieldCase
{
    const char* name;
    const char* type;
    std::string fields;
    // An empty field means that the problem concerns the component as a whole. That is the case
    // for rules checked on its values, such as a fill amount outside [0, 1], as opposed to a JSON
    // value of the wrong kind.
    std::string field, message; // message: a part of it
};

void PrintTo(const BadFieldCase& c, std::ostream* os)
{
    *os << c.name;
}

class BadFields : public EngineAuthoring, public ::testing::WithParamInterface<BadFieldCase>
{
};

// The same scene as for FieldsLand, but now one bad value must stop the whole scene from being
// built and give exactly one problem. The file, object, component and field are compared in full,
// so a change to how ContentProblem is filled shows up in each row.
TEST_P(BadFields, NameFileObjectComponentAndField)
{
    const BadFieldCase& c = GetParam();
    EXPECT_FALSE(Build(SceneWith(c.type, c.fields)));
    // Fatal on purpose: the next line takes the first entry, which must exist.
    ASSERT_EQ(problems.size(), 1u) << problems.Text();
    const ContentProblem& p = problems.list()[0];
    EXPECT_EQ(p.file, kFile);
    EXPECT_EQ(p.object, "'A' (id 1)");
    // Components with an id are named by it. For the Canvas row the text is "Engine.Canvas (id
    // 10)".
    EXPECT_EQ(p.component, std::string(c.type) + " (id 10)");
    EXPECT_EQ(p.field, c.field);
    // Searches for the expected part instead of comparing the whole message, so a row can leave
    // out details such as the path in front of "is a Engine.AudioClip".
    EXPECT_NE(p.message.find(c.message), std::string::npos) << p.Text();
}

// Rows cover JSON of the wrong kind, unknown names, references to the wrong type and values that
// break a component's rules. A field path grows with the nesting, as in onClick[0].action or
// padding.inner. Some rows lean on defaults: TextBoundsReversed sets fontSizeMin to 50 alone and
// is measured against a default fontSizeMax of 40. The ids 2 and 4 in the messages are object 'B'
// and its Rigidbody2D from SceneWith.
INSTANTIATE_TEST_SUITE_P(
    Table, BadFields,
    ::testing::Values(
        BadFieldCase{"PlayableDirector", "Engine.PlayableDirector", R"({"wrapMode": "loop"})", "wrapMode",
                     "expected integer, got string"},
        BadFieldCase{"PlayableDirectorTimelineOfAnotherType", "Engine.PlayableDirector",
                     R"({"playableAsset": "Resources/Audio/Click.asset"})", "playableAsset",
                     "is a Engine.AudioClip, expected Engine.TimelineAsset"},
        BadFieldCase{
            "PlayableDirectorUnknownTrack", "Engine.PlayableDirector",
            R"({"playableAsset": "Resources/Timelines/Blink.asset", "bindings": [{"track": "Nope", "target": 2}]})",
            "", "timeline 'Resources/Timelines/Blink.asset' has no track of that name"},
        BadFieldCase{"Animator", "Engine.Animator", R"({"controller": 3})", "controller",
                     "expected string (an asset path), got integer"},
        BadFieldCase{"AudioSource", "Engine.AudioSource", R"({"loop": 1})", "loop",
                     "expected boolean, got integer"},
        BadFieldCase{
            "AudioSourceUnknownGroup", "Engine.AudioSource",
            R"({"outputAudioMixerGroup": {"mixer": "Resources/Audio/Main.asset", "group": "Voice"}})",
            "outputAudioMixerGroup", "mixer 'Resources/Audio/Main.asset' has no group 'Voice'"},
        BadFieldCase{"AudioListener", "Engine.AudioListener", R"({"volume": 1})", "volume",
                     "unknown field (this type has no fields)"},
        BadFieldCase{"Canvas", "Engine.Canvas", R"({"sortOrder": 1.5})", "sortOrder", "expected integer"},
        BadFieldCase{"RectTransform", "Engine.RectTransform", R"({"pivot": [0, 1]})", "pivot",
                     "expected object, got array"},
        BadFieldCase{"Image", "Engine.Image", R"({"sprite": 4})", "sprite", "expected string, got integer"},
        BadFieldCase{"ImageFillOutOfRange", "Engine.Image", R"({"fillAmount": 2})", "",
                     "fillAmount must lie in [0, 1]"},
        BadFieldCase{"Text", "Engine.Text", R"({"richText": "yes"})", "richText",
                     "expected boolean, got string"},
        BadFieldCase{"TextBoundsReversed", "Engine.Text", R"({"fontSizeMin": 50})", "",
                     "fontSizeMin 50 is above fontSizeMax 40"},
        BadFieldCase{"Button", "Engine.Button", R"({"interactable": 0})", "interactable",
                     "expected boolean, got integer"},
        BadFieldCase{"ButtonUnknownAction", "Engine.Button",
                     R"({"onClick": [{"target": 4, "action": "Jump"}]})", "onClick[0].action",
                     "unknown action 'Jump' of Engine.Rigidbody2D"},
        BadFieldCase{"Toggle", "Engine.Toggle", R"({"isOn": "on"})", "isOn", "expected boolean, got string"},
        BadFieldCase{"HorizontalLayoutGroup", "Engine.HorizontalLayoutGroup", R"({"spacing": "5"})",
                     "spacing", "expected number, got string"},
        BadFieldCase{"HorizontalLayoutGroupPadding", "Engine.HorizontalLayoutGroup",
                     R"({"padding": {"inner": 1}})", "padding.inner",
                     "unknown field (the fields are: left, right, top, bottom)"},
        BadFieldCase{"GridLayoutGroup", "Engine.GridLayoutGroup", R"({"constraintCount": true})",
                     "constraintCount", "expected integer, got boolean"},
        BadFieldCase{"GridLayoutGroupNoColumns", "Engine.GridLayoutGroup", R"({"constraintCount": 0})", "",
                     "constraintCount must be at least 1"},
        BadFieldCase{"ContentSizeFitter", "Engine.ContentSizeFitter", R"({"verticalFit": "preferred"})",
                     "verticalFit", "expected integer, got string"},
        BadFieldCase{"LayoutElement", "Engine.LayoutElement", R"({"preferredWidth": "wide"})",
                     "preferredWidth", "expected number, got string"},
        BadFieldCase{"ScrollRect", "Engine.ScrollRect", R"({"content": "Content"})", "content",
                     "expected integer, got string"},
        BadFieldCase{"ScrollRectContentOfAnotherType", "Engine.ScrollRect", R"({"content": 4})", "content",
                     "id 4 is component Engine.Rigidbody2D, expected Engine.RectTransform"},
        BadFieldCase{"SpriteRenderer", "Engine.SpriteRenderer", R"({"sortingOrder": "2"})", "sortingOrder",
                     "expected integer, got string"},
        BadFieldCase{"ParticleSystem", "Engine.ParticleSystem", R"({"playOnAwake": "no"})", "playOnAwake",
                     "expected boolean, got string"},
        BadFieldCase{"ParticleSystemRenderer", "Engine.ParticleSystemRenderer",
                     R"({"sharedMaterial": "Resources/Post/Night.asset"})", "sharedMaterial",
                     "is a Engine.PostProcessProfile, expected Engine.Material"},
        BadFieldCase{"PostProcessVolume", "Engine.PostProcessVolume", R"({"weight": "half"})", "weight",
                     "expected number, got string"},
        BadFieldCase{"LineRenderer", "Engine.LineRenderer", R"({"positions": {"x": 1}})", "positions",
                     "expected array, got object"},
        BadFieldCase{"Rigidbody2D", "Engine.Rigidbody2D", R"({"mass": "heavy"})", "mass",
                     "expected number, got string"},
        BadFieldCase{"Rigidbody2DMassless", "Engine.Rigidbody2D", R"({"mass": 0})", "",
                     "mass must be a finite number > 0"},
        BadFieldCase{"SpringJoint2D", "Engine.SpringJoint2D", R"({"connectedBody": 2})", "connectedBody",
                     "id 2 is object 'A/B', expected a component of type Engine.Rigidbody2D"},
        BadFieldCase{"ProjectContext", "DI.ProjectContext", R"({"installers": 5})", "installers",
                     "expected array, got integer"},
        BadFieldCase{"SceneContext", "DI.SceneContext", R"({"installers": [4]})", "installers[0]",
                     "id 4 is component Engine.Rigidbody2D, expected Engine.DI.MonoInstaller"},
        BadFieldCase{"MixerSnapshotUnknown", "AuthoringTest.SnapshotUser",
                     R"({"pauseMix": {"mixer": "Resources/Audio/Main.asset", "snapshot": "Paused"}})",
                     "pauseMix", "mixer 'Resources/Audio/Main.asset' has no snapshot 'Paused'"},
        BadFieldCase{"MixerSnapshotWithoutMixer", "AuthoringTest.SnapshotUser",
                     R"({"pauseMix": {"snapshot": "Pause"}})", "pauseMix",
                     "snapshot 'Pause' needs the mixer it belongs to"}),
    [](const ::testing::TestParamInfo<BadFieldCase>& info) { return std::string(info.param.name); });

// ---- asset files ------------------------------------------------------------------------------

TEST_F(EngineAuthoring, AssetFilesReadIntoTheirTypes)
{
    // Loads the fixture's assets by path, without a scene. Each pointer is asserted before use,
    // and the values compared are those written in the fixture's constructor, so the two must be
    // changed together.
    Resources& r = content.resources();
    auto* timeline = r.LoadFile<TimelineAsset>("Resources/Timelines/Blink.asset");
    ASSERT_TRUE(timeline);
    EXPECT_EQ(timeline->duration, 0.25);
    ASSERT_EQ(timeline->tracks.size(), 1u);
    EXPECT_EQ(timeline->tracks[0].ranges[0].end, 0.1);
    EXPECT_EQ(timeline->signals[0].name, "done");

    auto* controller = r.LoadFile<AnimatorController>("Resources/Anim/Panel.asset");
    ASSERT_TRUE(controller);
    // Parameter type 0 in the file is Trigger.
    EXPECT_EQ(controller->parameters[0].type, AnimatorParameterType::Trigger);
    EXPECT_EQ(controller->states[1].timeline.Get(), timeline); // the one shared instance
    EXPECT_EQ(controller->states[1].events[0].name, "Opened");
    EXPECT_EQ(controller->transitions[0].conditions[0].parameter, "Show");

    auto* mixer = r.LoadFile<AudioMixer>("Resources/Audio/Main.asset");
    ASSERT_TRUE(mixer);
    EXPECT_EQ(mixer->FindGroup("Music")->volumeDb(), -6);
    EXPECT_EQ(mixer->FindGroup("Stings")->parent()->name(), "Music");
    // The exposed parameter 'MasterVolume' is bound to the group 'Master', so setting it by name
    // must change that group's volume, which the next line reads back.
    EXPECT_TRUE(mixer->SetFloat("MasterVolume", -10));
    EXPECT_EQ(mixer->master()->volumeDb(), -10);
    ASSERT_TRUE(mixer->FindSnapshot("Gameplay"));

    auto* material = r.LoadFile<Material>("Resources/Materials/Glow.asset");
    ASSERT_TRUE(material);
    EXPECT_EQ(material->GetFloat("_Glow"), 0.5f);
    // color() reads the "_Color" entry and mainTextureOffset() the "_MainTex" entry of the asset's
    // maps. The parts left out there come back as alpha 1 and y 0.
    EXPECT_EQ(material->color(), (Color{1, 0, 0, 1}));
    EXPECT_EQ(material->mainTextureOffset(), (Vec2{0.25f, 0}));
    // A copy is the material's values, as its own run-time asset.
    Material copy(*material);
    // The copy keeps the name and the values but has no path, so it no longer stands for the file
    // it came from.
    EXPECT_EQ(copy.name(), "Glow");
    EXPECT_EQ(copy.GetFloat("_Glow"), 0.5f);
    EXPECT_TRUE(copy.path().empty());

    EXPECT_TRUE(r.LoadFile<PostProcessProfile>("Resources/Post/Night.asset"));
    auto* clip = r.LoadFile<AudioClip>("Resources/Audio/Click.asset");
    ASSERT_TRUE(clip);
    EXPECT_EQ(clip->name(), "Click");
}

TEST_F(EngineAuthoring, ALoadedAssetSharedWithCodeOutlivesItsDestroy)
{
    Resources& r = content.resources();
    // Takes shared ownership before the asset is destroyed. From here on held keeps the object's
    // memory alive, whatever Resources does with its own share.
    std::shared_ptr<Material> held = SharedAsset(r.LoadFile<Material>("Resources/Materials/Glow.asset"));
    ASSERT_TRUE(held);
    // A handle that owns nothing, set up while the asset is still alive, to compare with held
    // after the destroy.
    AssetRef<Material> ref(held.get());
    r.Destroy(held.get());
    world.Frame(Testing::kFrame); // past the main-thread step that frees what nobody holds
    EXPECT_FALSE(ref.Get());      // dead to handles
    EXPECT_EQ(held->GetFloat("_Glow"), 0.5f);
    // Comparing addresses means something just because held still keeps the old material alive: a
    // new one cannot be placed at the same address.
    EXPECT_NE(r.LoadFile<Material>("Resources/Materials/Glow.asset"), held.get()); // read anew
    Material local("local"); // owned by no shared_ptr: nothing to share
    // SharedAsset gives an empty pointer for an object that no shared_ptr manages, such as this
    // one on the stack, instead of taking ownership of it.
    EXPECT_FALSE(SharedAsset(&local));
}

// One row of the BadAssets table. Unlike a BadFieldCase, text is the whole asset file, including
// its "type".
struct BadAssetCase
{
    const char* name;
    std::string text;
    std::string field, message;
};

void PrintTo(const BadAssetCase& c, std::ostream* os)
{
    *os << c.name;
}

class BadAssets : public EngineAuthoring, public ::testing::WithParamInterface<BadAssetCase>
{
};

// Writes the row's text as an asset and loads it without naming a C++ type, so the type comes from
// the file itself. The load must return null and report one problem. The path can be the same for
// each row because every test has its own fixture.
TEST_P(BadAssets, NameFileAndField)
{
    const BadAssetCase& c = GetParam();
    content.Write("Resources/Bad.asset", c.text);
    // Passed straight to LoadFile, so the list holds what this load reports and the fixture's own
    // problems member stays out of it.
    ContentProblems found;
    EXPECT_FALSE(content.resources().LoadFile("Resources/Bad.asset", found));
    ASSERT_EQ(found.size(), 1u) << found.Text();
    EXPECT_EQ(found.list()[0].file, "Resources/Bad.asset");
    EXPECT_EQ(found.list()[0].field, c.field);
    EXPECT_NE(found.list()[0].message.find(c.message), std::string::npos) << found.Text();
}

// An empty field again marks a rule that concerns the asset as a whole: in TimelineKeysOutOfOrder
// both keys read well, but key 1 at 0.2 s comes before key 0 at 0.5 s. Problems tied to one value
// carry its full path, in which list entries appear by index, as in
// transitions[0].conditions[0].kind, and map entries by key, as in colors._Color.red.
// ControllerMissingTimeline shows that a failed reference is reported against the file that holds
// it.
INSTANTIATE_TEST_SUITE_P(
    Table, BadAssets,
    ::testing::Values(
        BadAssetCase{"TimelineKeysOutOfOrder", R"({"type": "Engine.TimelineAsset", "fields": {"duration": 1,
            "tracks": [{"kind": 1, "name": "s", "vectorKeys": [{"time": 0.5}, {"time": 0.2}]}]}})",
                     "", "track 's': key 1 at 0.2 s comes before key 0"},
        BadAssetCase{"TimelineUnknownField", R"({"type": "Engine.TimelineAsset", "fields": {"length": 1}})",
                     "length",
                     "unknown field (the fields are: duration, tracks, signals, captions, audioCues)"},
        BadAssetCase{"ControllerUnknownState", R"({"type": "Engine.AnimatorController", "fields": {
            "parameters": [{"name": "Go"}], "states": [{"name": "A"}],
            "transitions": [{"from": "A", "to": "B", "conditions": [{"parameter": "Go"}]}]}})",
                     "", "no state named 'B'"},
        BadAssetCase{"ControllerMissingTimeline", R"({"type": "Engine.AnimatorController", "fields": {
            "states": [{"name": "A", "timeline": "Resources/Timelines/None.asset"}]}})",
                     "states[0].timeline", "asset 'Resources/Timelines/None.asset' not found"},
        BadAssetCase{"ControllerConditionKind", R"({"type": "Engine.AnimatorController", "fields": {
            "states": [{"name": "A"}], "transitions": [{"to": "A", "conditions": [{"kind": "trigger"}]}]}})",
                     "transitions[0].conditions[0].kind", "expected integer, got string"},
        BadAssetCase{"ClipNegativeLength", R"({"type": "Engine.AudioClip", "fields": {"length": -1}})", "",
                     "length must be a finite number >= 0"},
        BadAssetCase{"MixerParentListedLater", R"({"type": "Engine.AudioMixer", "fields": {
            "groups": [{"name": "Stings", "parent": "Music"}, {"name": "Music"}]}})",
                     "", "group 'Stings': its parent 'Music' is not a group listed before it"},
        BadAssetCase{"MixerSnapshotOfUnknownGroup", R"({"type": "Engine.AudioMixer", "fields": {
            "snapshots": [{"name": "Pause", "volumes": [{"group": "Music", "volume": -20}]}]}})",
                     "", "snapshot 'Pause' sets group 'Music', which the mixer lacks"},
        BadAssetCase{"MaterialColourUnknownChannel", R"({"type": "Engine.Material", "fields": {
            "colors": {"_Color": {"red": 1}}}})",
                     "colors._Color.red", "unknown field (the fields are: r, g, b, a)"},
        BadAssetCase{"MaterialFloatNotANumber",
                     R"({"type": "Engine.Material", "fields": {"floats": {"_Glow": "x"}}})", "floats._Glow",
                     "expected number, got string"},
        BadAssetCase{"ProfileHasNoFields", R"({"type": "Engine.PostProcessProfile", "fields": {"bloom": 1}})",
                     "bloom", "unknown field (this type has no fields)"}),
    [](const ::testing::TestParamInfo<BadAssetCase>& info) { return std::string(info.param.name); });

} // namespace
