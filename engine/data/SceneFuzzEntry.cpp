/*
 * Feeds arbitrary bytes through scene loading and template building, so that a crash or a
 * disagreement between readers shows up as a process failure. Each input is first read by both
 * readers and compared, then loaded as a scene in a fresh world and run for two frames, then
 * parsed again and built twice as a template. The component types here exist to give the input
 * many field types, handles and callable actions to reach. Their lifecycle bindings draw on one
 * file-wide invocation budget, which must be refilled before each input.
 */
#include "engine/data/SceneFuzzEntry.h"

#include "engine/data/ComponentRegistry.h"
#include "engine/data/FileSceneSource.h"
#include "engine/data/Json.h"
#include "engine/data/Resources.h"
#include "engine/data/SceneReaderComparison.h"
#include "engine/data/SettingsAsset.h"
#include "engine/data/TemplateInstancer.h"

#include <cstdio>
#include <cstdlib>
#include <string>

namespace Engine
{

namespace
{

// Bindings may switch objects on and off from OnEnable, which would recurse for ever: each input
// gets a budget of invocations.
int invocationBudget = 0;

// The gap leaves numbers such as 3 without an enumerator, so input can name a value that the enum
// does not list.
enum class FuzzKind : std::uint8_t
{
    zero = 0,
    five = 5
};

// Puts a handle and a list inside an element of a list, so object references also have to be
// resolved below the top level of a component.
struct FuzzRecord
{
    int a = 0;
    std::string s;
    Handle<GameObject> object;
    std::vector<float> values;
    template <class V> void Fields(V& v)
    {
        v("a", a);
        v("s", s);
        v("object", object);
        v("values", values);
    }
};

class FuzzComponent : public Component
{
public:
    int i = 0;
    unsigned u = 0;
    std::int8_t small = 0;
    float f = 0;
    double d = 0;
    bool b = false;
    std::string s;
    FuzzKind kind = FuzzKind::zero;
    std::vector<int> list;
    std::vector<bool> flags;
    std::vector<std::vector<std::string>> nested;
    std::vector<FuzzRecord> records;
    Vec3 v3;
    Color color;
    Handle<GameObject> object;
    Handle<FuzzComponent> other;
    Handle<Component> any;
    std::vector<Handle<FuzzComponent>> others;
    AssetRef<SettingsAsset> settings;
    AssetRef<TemplateAsset> prefab;
    EventBinding onAwake;
    EventBinding onEnable;
    EventBinding onStart;

    // The string is the name a visitor sees for the member. FuzzEarly inherits this list, so a
    // field added here reaches both types.
    template <class V> void Fields(V& v)
    {
        v("i", i);
        v("u", u);
        v("small", small);
        v("f", f);
        v("d", d);
        v("b", b);
        v("s", s);
        v("kind", kind);
        v("list", list);
        v("flags", flags);
        v("nested", nested);
        v("records", records);
        v("v3", v3);
        v("color", color);
        v("object", object);
        v("other", other);
        v("any", any);
        v("others", others);
        v("settings", settings);
        v("prefab", prefab);
        v("onAwake", onAwake);
        v("onEnable", onEnable);
        v("onStart", onStart);
    }

    template <class A> static void Actions(A& actions)
    {
        actions.Add("Nothing", &FuzzComponent::Nothing);
        actions.Add("SetI", &FuzzComponent::SetI);
        actions.Add("SetF", &FuzzComponent::SetF);
        actions.Add("SetS", &FuzzComponent::SetS);
        actions.Add("SetB", &FuzzComponent::SetB);
        actions.Add("DestroyObject", &FuzzComponent::DestroyObject);
        actions.Add("Adopt", &FuzzComponent::Adopt);
        actions.Add("Touch", &FuzzComponent::Touch);
        // Takes the raw argument instead of a typed value, and adds the number of its kind to i so
        // that the argument is really read.
        actions.Add("Any",
                    [](FuzzComponent& c, const BindingArg& arg) { c.i += static_cast<int>(arg.kind); });
    }

    void Nothing() {}
    void SetI(int value) { i = value; }
    void SetF(float value) { f = value; }
    void SetS(const std::string& value) { s = value; }
    void SetB(bool value) { b = value; }
    void DestroyObject(GameObject* target)
    {
        if (target) world().Destroy(target);
    }
    void Adopt(GameObject* child)
    {
        if (child) child->SetParent(&gameObject());
    }
    // Follows the handle of another component and drops the result; only the lookup matters.
    void Touch(FuzzComponent* c)
    {
        if (c && c->other) c->other.Get();
    }

    void Awake() override { Run(onAwake); }
    void OnEnable() override { Run(onEnable); }
    void Start() override { Run(onStart); }
    // Resolves the record handles on every update, so targets destroyed since loading are looked
    // up too; a null result is skipped.
    void Update() override
    {
        for (const FuzzRecord& r : records)
            if (GameObject* o = r.object.Get()) (void)o->activeInHierarchy();
    }

private:
    // The budget drops before Invoke, so a binding that re-enters through OnEnable finds it
    // already reduced. With 200 left, nested and sequential runs together reach 200 invocations;
    // the next call returns without invoking.
    void Run(const EventBinding& binding)
    {
        if (invocationBudget <= 0) return;
        --invocationBudget;
        binding.Invoke();
    }
};

// Same fields and actions as its base, but a distinct type registered with -5 instead of 0.
class FuzzEarly : public FuzzComponent
{
};

class FuzzPlain : public Component
{
};

} // namespace

// Built on the first call and kept for the life of the process, so the pointers handed to the read
// options and the scene source stay valid.
const ComponentRegistry& SceneFuzzComponents()
{
    static const ComponentRegistry registry = []
    {
        ComponentRegistry r;
        r.Register<FuzzComponent>("Fuzz.Component", 0);
        r.Register<FuzzEarly>("Fuzz.Early", -5);
        r.Register<FuzzPlain>("Fuzz.Plain", 3);
        return r;
    }();
    return registry;
}

namespace
{

// Both ways of reading must agree on every input, as a scene and as a template.
void CompareReaders(const std::string& text, World& world)
{
    for (bool isTemplate : {false, true})
    {
        SceneReadOptions options;
        options.components = &SceneFuzzComponents();
        options.resources = &world.Service<Resources>();
        options.isTemplate = isTemplate;
        SceneReadComparison compared = SceneReaderComparison::Compare(text, "fuzz.scene", options);
        if (!compared.difference.empty())
        {
            std::fprintf(stderr, "the scene readers differ: %s\n", compared.difference.c_str());
            // Aborting makes the mismatch a failure of this input; a plain return would look like
            // success.
            std::abort();
        }
    }
}

} // namespace

int ReadSceneForFuzz(const std::uint8_t* data, std::size_t size)
{
    // The static initializer runs on the first call only, so later inputs do not repeat the
    // console switch.
    static const bool quiet = []
    {
        Log::SetConsole(false);
        return true;
    }();
    (void)quiet;
    // The explicit size keeps embedded zero bytes and needs no terminator after the data.
    std::string text(reinterpret_cast<const char*>(data), size);
    // One allowance covers the scene and both template builds; without the reset, later inputs
    // would inherit what earlier ones left.
    invocationBudget = 200;
    {
        World world;
        CompareReaders(text, world);
        auto source = FileSceneSource::FromText(world, "Fuzz", text, "fuzz.scene");
        source->SetComponentRegistry(&SceneFuzzComponents());
        world.LoadScene(std::move(source));
        world.Frame(1.0 / 64);
        world.Frame(1.0 / 64);

        // The same text as a template, under the first root of the loaded scene and at the top.
        nlohmann::ordered_json document;
        try
        {
            document = Json::Detail::ParseText(text);
        }
        catch (const Json::JsonError&)
        {
            // Malformed JSON ends here, after the readers and the scene load have already handled
            // it.
            return 0;
        }
        TemplateAsset asset(std::move(document));
        Scene* scene = world.activeScene();
        // Null when there is no active scene or it has no roots; both passes below then build at
        // the top. The pointer is used in the first pass only, so a root destroyed during that
        // pass's frame is not touched by the second.
        GameObject* parent = scene && scene->rootCount() > 0 ? scene->root(0) : nullptr;
        for (GameObject* under : {parent, static_cast<GameObject*>(nullptr)})
        {
            TemplateInstance instance = TemplateInstancer::Build(world, asset, under, SceneFuzzComponents());
            TemplateInstancer::Activate(world, instance);
            world.Frame(1.0 / 64);
        }
        world.Quit();
    }
    return 0;
}

} // namespace Engine
