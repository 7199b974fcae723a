#pragma once
// The ids of one scene or template file while it is read: what each id names, and the reference
// fields that point at objects, which are filled in once the objects exist (components exist from
// the start of the read, so references to them are set at once).

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace Engine
{

class Component;
class HandleTarget;
struct ComponentRegistration;

struct ReferenceTarget
{
    bool isObject = false;
    std::size_t objectIndex = 0;                 // objects: their index in the file's object list
    Component* component = nullptr;              // components: the instance being read
    const ComponentRegistration* type = nullptr; // components: their registration
};

class SceneReferences
{
public:
    // Ids run from 1 to this, for objects and components alike; 0 in a reference means none.
    static constexpr std::int64_t kMaxId = 0x7FFFFFFF;

    using Assign = void (*)(void* field, HandleTarget* target);
    struct Fixup
    {
        std::size_t objectIndex;
        void* field;
        Assign assign;
    };

    // "object 'Canvas/Logo'", "component Engine.Image": for problem texts, worked out on demand.
    using Describer = std::function<std::string(const ReferenceTarget&)>;
    void SetDescriber(Describer describe) { describe_ = std::move(describe); }
    std::string Describe(const ReferenceTarget& target) const;

    // False when the id is taken (`previous` then describes its holder), or is no id of a file
    // (outside 1 to kMaxId).
    bool Add(std::int64_t id, ReferenceTarget target, std::string* previous = nullptr);
    // Room for `count` ids without growing (a reader's guess from the file's size).
    void Reserve(std::size_t count);
    // Valid until the next Add.
    const ReferenceTarget* Find(std::int64_t id) const;

    void AddObjectFixup(std::size_t objectIndex, void* field, Assign assign)
    {
        fixups_.push_back({objectIndex, field, assign});
    }
    const std::vector<Fixup>& fixups() const { return fixups_; }
    void ClearFixups() { fixups_.clear(); }
    // Takes back the fixups added since there were `size` (a read that did not go through).
    void DropFixupsFrom(std::size_t size) { fixups_.resize(size); }

private:
    // Ids in an open-addressed table (a power of two of slots, at most half full), each with the
    // place of its target in targets_: a file has hundreds to thousands of ids, added once and looked
    // up by every reference, so one flat block serves better than a node per id. The slots are
    // small (eight to a cache line) and the targets lie side by side in the order they came, so a
    // new table is little memory to clear, and a read that is cold in the cache touches few lines.
    struct Slot
    {
        std::uint32_t id = kEmpty;
        std::uint32_t target = 0;
    };
    static constexpr std::uint32_t kEmpty = 0; // no id: a table of empty slots is zeroed memory
    std::size_t SlotOf(std::uint32_t id) const;
    void Grow();
    void Rehash(std::size_t size);

    Describer describe_;
    std::vector<Slot> slots_;
    std::vector<ReferenceTarget> targets_;
    std::vector<Fixup> fixups_;
};

} // namespace Engine
