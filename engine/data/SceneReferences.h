#pragma once
// The ids of one scene or template file while it is read: what each id names, and the reference
// fields that point at objects, which are filled in once the objects exist (components exist from
// the start of the read, so references to them are set at once).

#include <cstdint>
#include <functional>
#include <string>
#include <unordered_map>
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

    // False when the id is taken; `previous` then describes its holder.
    bool Add(std::int64_t id, ReferenceTarget target, std::string* previous = nullptr);
    const ReferenceTarget* Find(std::int64_t id) const;

    void AddObjectFixup(std::size_t objectIndex, void* field, Assign assign)
    {
        fixups_.push_back({objectIndex, field, assign});
    }
    const std::vector<Fixup>& fixups() const { return fixups_; }
    void ClearFixups() { fixups_.clear(); }

private:
    Describer describe_;
    std::unordered_map<std::int64_t, ReferenceTarget> ids_;
    std::vector<Fixup> fixups_;
};

} // namespace Engine
