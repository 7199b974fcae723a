#pragma once
// Reads scene and template files: checks them whole, constructs their components and reads their
// fields, all before any object exists (so a bad file refuses a scene load before the old scene is
// torn down), then builds the objects in one go.
//
// The file format (JSON):
//
//     {"objects": [
//         {"id": 1, "name": "Canvas", "active": true, "layer": 5,
//          "transform": {"localPosition": {"x": 0, "y": 2, "z": 0}, "localRotationZ": 90},
//          "components": [
//              {"id": 2, "type": "Gameplay.ChoicePuzzle", "enabled": true, "fields": {"next": 3}}
//          ],
//          "children": [{"id": 3, "name": "Logo"}]}
//     ]}
//
// - The hierarchy is nested: "children" in sibling order, roots in "objects" in order. It reads as
//   the tree it is, and no text can make a cycle or a dangling parent.
// - Every member but "objects" (and a component's "type") may be left out: name "", active true,
//   layer 0, identity transform ("localScale" 1), enabled true, no fields.
// - "id" (a positive integer, unique within the file; objects and components share one range) is
//   needed only by what is referred to. A Handle<T> field holds such an id (0 for none);
//   references are resolved once all objects exist; a dangling id or one of the wrong kind is an
//   error.
// - A template file has exactly one root object.
// - Unknown members, at any level and inside fields, are errors (authored data: a typo must not
//   pass), as are unknown component types, values of the wrong type, dangling ids, unknown
//   actions and missing assets. Each problem names the file, object, component and field.

#include "engine/core/BlockPool.h"
#include "engine/core/GameObject.h"
#include "engine/core/Math.h"
#include "engine/data/ComponentRegistry.h"
#include "engine/data/ContentProblem.h"
#include "engine/data/SceneReferences.h"

#include <cstdint>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace Engine
{

class GameObject;
class Resources;
class World;

struct PreparedComponent
{
    const ComponentRegistration* type = nullptr;
    std::unique_ptr<Component> instance; // moved to its object by Build
    bool enabled = true;
    std::int64_t id = 0;
    std::size_t index = 0; // its place in the object's authored "components"
};

struct PreparedObject
{
    std::string name;
    std::int64_t id = 0;
    int parent = -1; // index of the parent in the object list; -1 for a root
    bool active = true;
    int layer = 0;
    Vec3 localPosition;
    Vec3 localScale{1, 1, 1};
    float localRotationZ = 0;
    // From the engine's block pool, as a load makes and drops one such list for each object.
    PooledVector<PreparedComponent> components;
};

// A file that read without problems, its components constructed and their fields read.
class PreparedScene
{
public:
    const std::string& file() const { return file_; }
    // Depth-first, parents before children, siblings in order.
    const std::vector<PreparedObject>& objects() const { return objects_; }
    // "Canvas/Logo", and "'Canvas/Logo' (id 3)" as problem texts name objects.
    std::string ObjectPath(std::size_t index) const;
    std::string ObjectLabel(std::size_t index) const;
    // "Engine.Image (id 4)", or "Engine.Image [1]" (its place among the object's components).
    std::string ComponentLabel(std::size_t object, std::size_t component) const;
    bool built() const { return built_; }

    // Creates the objects (roots under `parent`, or as roots of the world's active scene), attaches
    // the components without running their lifecycle, fills the references to objects and calls
    // each component's OnFieldsApplied (ComponentRegistry.h) in list order. Once only. Answers the objects in
    // list order. Throws std::runtime_error when the world refuses an object (quitting, or the parent was
    // destroyed).
    std::vector<GameObject*> Build(World& world, GameObject* parent);
    // Build for a caller that drops the scene right after (a scene load): the object names move to
    // the objects instead of being copied, so the names and labels above are not asked afterwards.
    std::vector<GameObject*> BuildMovingNames(World& world, GameObject* parent);

private:
    friend class SceneReader;
    friend class TemplatePrototype; // makes copies of a read template
    std::vector<GameObject*> Build(World& world, GameObject* parent, bool moveNames);
    void BuildObjects(World& world, GameObject* parent, const std::vector<std::uint32_t>& children,
                      bool moveNames, std::vector<GameObject*>& made);
    // Gives an object just made what `o` holds (activity, layer, transform), and room for its
    // components and `children` children.
    static void Apply(const PreparedObject& o, GameObject& g, std::uint32_t children);

    std::string file_;
    std::vector<PreparedObject> objects_;
    SceneReferences references_;
    bool built_ = false;
};

struct SceneReadOptions
{
    const ComponentRegistry* components = &ComponentRegistry::Global();
    Resources* resources = nullptr; // resolves asset references; none: they are errors
    bool isTemplate = false;
    int maxDepth = 128; // deeper nesting is refused (the engine walks trees recursively)
    // Tests that compare the ways a file is read: each component's fields once read,
    // "<object>/<component> <values>" in reading order, then the objects that references to objects
    // are filled in with (FieldsDescription in FieldReader.h).
    std::vector<std::string>* fieldsRead = nullptr;
};

class SceneReader
{
public:
    // Null when the file has problems; each is added to `problems`. The text is read straight into
    // the scene (ReadText), so only the prepared objects grow with the file; a file that reader
    // leaves alone (it has problems, or a rare form) is parsed whole and walked (ReadDocument),
    // which reports every problem.
    static std::unique_ptr<PreparedScene> Read(std::string_view text, const std::string& file,
                                               const SceneReadOptions& options, ContentProblems& problems);
    static std::unique_ptr<PreparedScene> ReadDocument(const nlohmann::ordered_json& document,
                                                       const std::string& file,
                                                       const SceneReadOptions& options,
                                                       ContentProblems& problems);
    // The straight reader alone: the same scene ReadDocument makes of the parsed text, or null where
    // ReadDocument would report a problem or the text is in a form it does not take (a repeated
    // member, a byte-order mark, an object's components after its children, or nesting past the JSON
    // reader's depth). What it made is dropped then; asset files it loaded stay loaded.
    static std::unique_ptr<PreparedScene> ReadText(std::string_view text, const std::string& file,
                                                   const SceneReadOptions& options);

private:
    static std::unique_ptr<PreparedScene> NewScene(const std::string& file);
};

inline void PreparedScene::Apply(const PreparedObject& o, GameObject& g, std::uint32_t children)
{
    if (!o.active) g.SetActive(false); // before its children and components: they come in inactive
    g.SetLayer(o.layer);
    g.transform().localPosition = o.localPosition;
    g.transform().localScale = o.localScale;
    g.transform().localRotationZ = o.localRotationZ;
    g.ReserveComponents(o.components.size());
    if (children != 0) g.ReserveChildren(children);
}

} // namespace Engine
