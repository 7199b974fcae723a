#pragma once
// A template read and checked once, kept unbuilt: its objects and its components as the read made
// them. Each instancing takes a copy: fresh components with the same authored fields
// (FieldCopier.h), every reference re-pointed at the copy's own objects and components. Build makes
// the copy's objects straight in the world, as PreparedScene::Build makes a read's (objects, attach
// order, references to objects, OnFieldsApplied in list order, nothing woken); Instance hands the
// copy over as a PreparedScene for that Build instead. So an instance is what a read of the text
// would have built, without the checks, the field reading and the asset lookups.
//
// The read records, for each reference the components' fields hold (in the order ReferenceWalk
// meets them), what it names: nothing, the n-th object or the n-th component of the template. A
// copy walks its own fields in the same order and fills each reference from that list.

#include "engine/core/Handle.h"
#include "engine/data/SceneReader.h"

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace Engine
{

class Asset;

class TemplatePrototype
{
public:
    // Null when the document has problems; each is added to `problems`.
    static std::unique_ptr<TemplatePrototype> Read(const nlohmann::ordered_json& document,
                                                   const std::string& file, const SceneReadOptions& options,
                                                   ContentProblems& problems);
    // The same from the template's text (SceneReader::Read).
    static std::unique_ptr<TemplatePrototype> ReadText(std::string_view text, const std::string& file,
                                                       const SceneReadOptions& options,
                                                       ContentProblems& problems);

    // Read with these component types and resources, and every asset its fields name still alive (a
    // destroyed asset is loaded anew by a read, so the template must be read anew too).
    bool Serves(const SceneReadOptions& options) const;
    // False when one of its components cannot be copied: each instance is then read from the text.
    bool copyable() const { return copyable_; }
    // A copy ready for PreparedScene::Build; null when it is not copyable (found out on the way at
    // the latest, for good). Build below makes the same straight in the world.
    std::unique_ptr<PreparedScene> Instance();
    // A copy built under `parent` (or as a root of the world's active scene), as Instance() then
    // PreparedScene::Build would build it: answers the root, and every object in list order in
    // `objects` when given. Null, with nothing built, when it is not copyable (found out on the way
    // at the latest, for good). Throws std::runtime_error where that Build throws. The prototype may
    // be dropped by an OnFieldsApplied it runs (one that has the template read anew): what the
    // build needs after the first of those calls is taken beforehand.
    GameObject* Build(World& world, GameObject* parent, std::vector<GameObject*>* objects);

private:
    struct Slot
    {
        enum class Kind : std::uint8_t
        {
            none,
            object,
            component
        };
        Kind kind = Kind::none;
        std::uint32_t index = 0; // into the objects, or into the components in list order
    };
    class Recorder;
    class Refiller;

    TemplatePrototype() = default;
    static std::unique_ptr<TemplatePrototype> Of(std::unique_ptr<PreparedScene> scene,
                                                 const SceneReadOptions& options);
    // Where an OnFieldsApplied goes: the object's place in the list, the component's in the object.
    struct Applied
    {
        const ComponentRegistration* type;
        std::uint32_t object;
        std::uint32_t component;
    };
    void Record();
    void GiveUp();
    std::unique_ptr<PreparedScene> Shell() const;
    // Fresh copies of the components, in list order, into copies_ (made_ their addresses), their
    // references to components filled and those to objects added to `references`. False, having
    // given up, when one cannot be copied.
    bool CopyComponents(SceneReferences& references);

    std::unique_ptr<PreparedScene> scene_;
    const ComponentRegistry* components_ = nullptr;
    Resources* resources_ = nullptr;
    std::vector<Slot> slots_;
    std::vector<Handle<Asset>> assets_;
    std::vector<Component*> made_;
    std::vector<std::unique_ptr<Component>> copies_;
    SceneReferences objectReferences_; // Build's references to objects, filled once the objects exist
    std::vector<std::uint32_t> childCounts_;
    std::vector<Applied> applied_;
    std::shared_ptr<const std::string> file_; // for texts written after the prototype may be gone
    std::size_t componentCount_ = 0;
    bool copyable_ = true;
};

} // namespace Engine
