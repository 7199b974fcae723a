/*
 * Gives tests a set of components and assets whose Fields functions name their members to a
 * visitor, the one route by which the engine reads or writes them. The probes turn their callbacks
 * and bound actions into rows through Note, which sends them to the FrameTrace that `trace` points
 * to. Asset callbacks also go to a list of their own in Settings. RegisterSceneTestTypes() has to
 * run before a test uses the types by their registered names.
 */
#pragma once
// Test support: component and asset types for the scene, template, binding and resources tests,
// registered (once per test binary) by RegisterSceneTestTypes() under "SceneTest.*" names.

#include "engine/core/Event.h"
#include "engine/data/AssetRef.h"
#include "engine/data/AssetTypeRegistry.h"
#include "engine/data/ComponentRegistry.h"
#include "engine/data/EventBinding.h"
#include "engine/data/SceneManager.h"
#include "engine/data/SettingsAsset.h"
#include "engine/data/TemplateAsset.h"
#include "engine/testing/FrameTrace.h"

#include <cstdint>
#include <string>
#include <vector>

namespace SceneTest
{

using namespace Engine;

// Where probes write their callbacks; set by each test.
inline Testing::FrameTrace* trace = nullptr;
// Without a trace the row is dropped, so the types also work in tests that don't look at rows.
// Probes note their OnDestroy too, so `trace` must not be left pointing at a FrameTrace that is
// gone while probes still live.
inline void Note(const std::string& row)
{
    if (trace) trace->Add(row);
}

// Each row ends with the probe's label, which tells apart several probes in one trace.
class Probe : public Component
{
public:
    std::string label;
    Handle<GameObject> buddy;

    template <class V> void Fields(V& v)
    {
        v("label", label);
        v("buddy", buddy);
    }
    // Each action takes a different argument: none, text, int, float, bool or a component. "Any"
    // is a lambda instead of a method and receives the BindingArg itself, so it can note which
    // kind arrived.
    template <class A> static void Actions(A& actions)
    {
        actions.Add("Ping", &Probe::Ping);
        actions.Add("Mark", &Probe::Mark);
        actions.Add("Count", &Probe::Count);
        actions.Add("Scale", &Probe::Scale);
        actions.Add("Toggle", &Probe::Toggle);
        actions.Add("Follow", &Probe::Follow);
        actions.Add("Any", [](Probe& p, const BindingArg& arg)
                    { Note("Any " + std::string(ToString(arg.kind)) + " " + p.label); });
    }

    void Ping() { Note("Ping " + label); }
    void Mark(const std::string& text) { Note("Mark " + text + " " + label); }
    void Count(int n) { Note("Count " + std::to_string(n) + " " + label); }
    // std::to_string prints six decimals, so 0.5 on a probe labelled "a" gives "Scale 0.500000 a".
    void Scale(float f) { Note("Scale " + std::to_string(f) + " " + label); }
    void Toggle(bool on) { Note(std::string("Toggle ") + (on ? "on " : "off ") + label); }
    void Follow(Probe* other)
    {
        // A null target is an accepted argument and is noted as "null".
        Note("Follow " + (other ? other->label : std::string("null")) + " " + label);
    }

    void Awake() override { Note("Awake " + label); }
    void OnEnable() override { Note("OnEnable " + label); }
    void Start() override { Note("Start " + label); }
    void OnDisable() override { Note("OnDisable " + label); }
    void OnDestroy() override { Note("OnDestroy " + label); }
};

// Starts before every Probe (order -10).
class EarlyProbe : public Probe
{
};

// Asks for another scene load from its Awake, noting which scene is active then.
class Loader : public Probe
{
public:
    std::string scene;
    template <class V> void Fields(V& v)
    {
        // The base call comes first and is needed: without it label and buddy would not be visited
        // for a Loader.
        Probe::Fields(v);
        v("scene", scene);
    }
    void Awake() override
    {
        Probe::Awake();
        // The row is written before the load is asked for, so it names the scene active up to
        // then. There must be an active scene, since the pointer is used unchecked.
        Note("LoadScene " + scene + " (active " + world().activeScene()->name() + ")");
        world().Service<SceneManager>().LoadScene(scene);
    }
};

// A component with an event raised by code, whose authored listeners are an EventBinding field.
class Trigger : public Component
{
public:
    EventBinding onFire;
    Event<int> OnFire;
    template <class V> void Fields(V& v) { v("onFire", onFire); }
    // The authored listeners are joined to the event here, so a Fire() before Awake reaches only
    // listeners added by code.
    void Awake() override { onFire.AttachTo(OnFire, this); }
    void Fire() { OnFire.Raise(1); }
};

// The values leave a gap, so a value can't be mistaken for a position: angry is the second name
// but has the value 3.
enum class Mood
{
    calm = 0,
    angry = 3
};

// A plain record, not a component. It is visited as an element of Everything::options, which puts
// a reference two levels down, inside a list.
struct Option
{
    std::string text;
    bool correct = false;
    Handle<Probe> probe;
    template <class V> void Fields(V& v)
    {
        v("text", text);
        v("correct", correct);
        v("probe", probe);
    }
};

class Settings : public SettingsAsset
{
public:
    int value = 0;
    std::string text;
    // The reference is to the same type, so settings can form a chain, or a loop when one leads
    // back to itself.
    AssetRef<Settings> next;
    template <class V> void Fields(V& v)
    {
        SettingsAsset::Fields(v);
        v("value", value);
        v("text", text);
        v("next", next);
    }
    void OnEnable() override { events().push_back("OnEnable " + name()); }
    void OnDisable() override
    {
        // Disabling also goes to the trace, which shows its place among the component callbacks.
        // Enabling goes to the list alone.
        events().push_back("OnDisable " + name());
        Note("OnDisable asset " + name());
    }
    // One list serves the whole test binary, so rows stay from one test to the next until someone
    // clears them through this reference.
    static std::vector<std::string>& events()
    {
        static std::vector<std::string> list;
        return list;
    }
};

// Derives from SettingsAsset beside Settings and not from it, so neither type can stand in for the
// other.
class OtherSettings : public SettingsAsset
{
public:
    float ratio = 0.5f;
    template <class V> void Fields(V& v) { v("ratio", ratio); }
};

class Everything : public Component
{
public:
    // The default is not zero, so a field the data left out (7) can be told from one read as 0.
    int count = 7;
    float speed = 0;
    bool flag = false;
    std::string title;
    Mood mood = Mood::calm;
    std::vector<int> numbers;
    Vec3 offset;
    std::vector<Option> options;
    Handle<GameObject> target;
    Handle<Probe> probe;
    // Here each element is itself a reference, whereas in options the reference is a member of the
    // element.
    std::vector<Handle<Probe>> probes;
    AssetRef<Settings> settings;
    AssetRef<TemplateAsset> prefab;
    EventBinding onFire;

    template <class V> void Fields(V& v)
    {
        v("count", count);
        v("speed", speed);
        v("flag", flag);
        v("title", title);
        v("mood", mood);
        v("numbers", numbers);
        v("offset", offset);
        v("options", options);
        v("target", target);
        v("probe", probe);
        v("probes", probes);
        v("settings", settings);
        v("prefab", prefab);
        v("onFire", onFire);
    }
};

// Number fields of every width and sign the scene files may hold.
class Numbers : public Component
{
public:
    std::uint8_t small = 0;
    std::int16_t halfWord = 0;
    std::int64_t wide = 0;
    // Values run up to 18446744073709551615. Those above 9223372036854775807 don't fit an int64,
    // and a double can't hold every whole number above 2^53, so a reader that goes through either
    // would change them.
    std::uint64_t big = 0;
    double precise = 0;

    template <class V> void Fields(V& v)
    {
        v("small", small);
        v("halfWord", halfWord);
        v("wide", wide);
        v("big", big);
        v("precise", precise);
    }
};

// Small records of floats and long field names that share their first bytes, all without
// references (so its fields are read where they stand in a file).
class Shapes : public Component
{
public:
    Vec2 at;
    Color tint;
    Vec3 place;
    // The two long names agree in their first 16 characters and differ in the 17th, and m_Anchor
    // is the first 8 characters of both. Matching a name by its first 8 bytes alone would confuse
    // all three.
    float m_AnchorPositionA = 0;
    float m_AnchorPositionB = 0;
    int m_Anchor = 0;
    std::vector<Vec2> path;

    template <class V> void Fields(V& v)
    {
        v("at", at);
        v("tint", tint);
        v("place", place);
        v("m_AnchorPositionA", m_AnchorPositionA);
        v("m_AnchorPositionB", m_AnchorPositionB);
        v("m_Anchor", m_Anchor);
        v("path", path);
    }
};

inline void RegisterSceneTestTypes()
{
    // A static local is initialised once, so later calls skip the lambda and nothing is registered
    // twice. It returns true only to give the static a value.
    static bool done = []
    {
        ComponentRegistry& c = ComponentRegistry::Global();
        c.Register<Probe>("SceneTest.Probe", 0);
        // EarlyProbe adds no members to Probe, but needs its own entry because the order belongs
        // to the registered type.
        c.Register<EarlyProbe>("SceneTest.EarlyProbe", -10);
        c.Register<Trigger>("SceneTest.Trigger", 0);
        c.Register<Loader>("SceneTest.Loader", 0);
        c.Register<Everything>("SceneTest.Everything", 0);
        c.Register<Numbers>("SceneTest.Numbers", 0);
        c.Register<Shapes>("SceneTest.Shapes", 0);
        AssetTypeRegistry& a = AssetTypeRegistry::Global();
        a.Register<Settings>("SceneTest.Settings");
        a.Register<OtherSettings>("SceneTest.OtherSettings");
        return true;
    }();
    (void)done;
}

} // namespace SceneTest
