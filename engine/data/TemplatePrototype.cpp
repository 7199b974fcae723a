/*
 * Makes instances of a template by copying its components instead of reading the text again. Of
 * takes over the scene a read produced, and Record walks its components once, noting in slots_
 * what each reference names. Instance and Build both start with CopyComponents, which copies the
 * components and walks the copies in the same order, so the n-th reference met takes the n-th
 * slot. They share copies_ and made_ as working lists. A component that cannot be copied, or a
 * walk that does not match the record, leads to GiveUp, after which both answer null.
 */
#include "engine/data/TemplatePrototype.h"

#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/data/Asset.h"
#include "engine/data/ReferenceWalk.h"

#include <algorithm>
#include <fmt/format.h>
#include <functional>
#include <stdexcept>

namespace Engine
{

// Notes what each reference of the read components names.
class TemplatePrototype::Recorder final : public ReferenceWalk
{
public:
    // Both tables must be full and sorted before the walk starts. n runs on across objects: with
    // two components on the first object and one on the second, the last gets 2, which is also its
    // place in made_.
    explicit Recorder(TemplatePrototype& prototype) : prototype_(prototype)
    {
        std::uint32_t n = 0;
        for (const PreparedObject& o : prototype_.scene_->objects_)
            for (const PreparedComponent& c : o.components)
                components_.push_back({static_cast<const HandleTarget*>(c.instance.get()), n++});
        // References to objects are still empty: the read keeps where they go until the build.
        for (const SceneReferences::Fixup& f : prototype_.scene_->references_.fixups())
            objects_.push_back({f.field, static_cast<std::uint32_t>(f.objectIndex)});
        Sort(components_);
        Sort(objects_);
    }

    // Adds one slot per call, even for an empty or unknown reference, because Refiller matches
    // slots to fields by position alone.
    void OnHandle(void* field, HandleId current, SceneReferences::Assign,
                  void (*)(void*, Component*)) override
    {
        Slot slot;
        if (current.IsSet())
        {
            // Both sides of the search are cast to HandleTarget*, since a base may lie at another
            // address than the component it is part of.
            const std::uint32_t* index =
                Find(components_, static_cast<const HandleTarget*>(HandleTable::Resolve(current)));
            // Set to something outside the template (by a constructor, say): a copy cannot say what.
            if (!index)
                ok_ = false;
            else
                slot = {Slot::Kind::component, *index};
        }
        else if (const std::uint32_t* index = Find(objects_, field))
        {
            // Found by the address of the field itself, as it has no target yet to look up.
            slot = {Slot::Kind::object, *index};
            ++objectsMet_;
        }
        prototype_.slots_.push_back(slot);
    }

    void OnAsset(const Asset* asset) override
    {
        // Held as handles so that Serves can ask later whether they are alive. An asset named by
        // two fields is listed twice.
        if (asset) prototype_.assets_.emplace_back(const_cast<Asset*>(asset));
    }

    // Every reference the read left for the build was met once: none hides where the walk is blind.
    bool ok() const { return ok_ && objectsMet_ == objects_.size(); }

private:
    // Addresses and their places, sorted by address: read once per prototype, so a sorted list
    // serves better than a hash table.
    struct Place
    {
        // In components_ this is the component; in objects_ it is the field that holds the
        // reference.
        const void* at;
        std::uint32_t index;
    };
    static void Sort(std::vector<Place>& places)
    {
        // Stable, so that of equal addresses the one pushed first stays in front and is the one
        // kept. std::less orders pointers into separate allocations too, which a plain < does not
        // promise.
        std::stable_sort(places.begin(), places.end(),
                         [](const Place& a, const Place& b) { return std::less<const void*>()(a.at, b.at); });
        // Each address once, with its first place.
        places.erase(std::unique(places.begin(), places.end(),
                                 [](const Place& a, const Place& b) { return a.at == b.at; }),
                     places.end());
    }
    // A binary search, so it holds only after Sort. Null when the address is not in the list.
    static const std::uint32_t* Find(const std::vector<Place>& places, const void* at)
    {
        auto it = std::lower_bound(places.begin(), places.end(), at,
                                   [](const Place& p, const void* key)
                                   { return std::less<const void*>()(p.at, key); });
        return it != places.end() && it->at == at ? &it->index : nullptr;
    }

    TemplatePrototype& prototype_;
    std::vector<Place> components_;
    std::vector<Place> objects_;
    std::size_t objectsMet_ = 0;
    bool ok_ = true;
};

// Points each reference of a copy where the original's points, in the copy.
class TemplatePrototype::Refiller final : public ReferenceWalk
{
public:
    // Keeps its arguments by reference: they have to outlive the walk, and made must already hold
    // the address of each copy.
    Refiller(const std::vector<Slot>& slots, const std::vector<Component*>& made, SceneReferences& references)
        : slots_(slots), made_(made), references_(references)
    {
    }

    void OnHandle(void* field, HandleId, SceneReferences::Assign assign,
                  void (*assignExact)(void*, Component*)) override
    {
        // Counting on past the end keeps ok() false. With 5 slots, a copy that shows 6 references
        // ends at 6 and one that shows 4 ends at 4; neither equals 5.
        if (next_ >= slots_.size())
        {
            ++next_;
            return;
        }
        // A slot of kind none leaves the field as the copy made it. An object reference is only
        // queued, since the copy's objects do not exist yet.
        const Slot& slot = slots_[next_++];
        // The copy is of the type the original's target is, which the read found to be a T.
        if (slot.kind == Slot::Kind::component)
            assignExact ? assignExact(field, made_[slot.index]) : assign(field, made_[slot.index]);
        else if (slot.kind == Slot::Kind::object)
            references_.AddObjectFixup(slot.index, field, assign);
    }
    void OnAsset(const Asset*) override {}

    bool ok() const { return next_ == slots_.size(); }

private:
    const std::vector<Slot>& slots_;
    const std::vector<Component*>& made_;
    SceneReferences& references_;
    std::size_t next_ = 0;
};

std::unique_ptr<TemplatePrototype> TemplatePrototype::Read(const nlohmann::ordered_json& document,
                                                           const std::string& file,
                                                           const SceneReadOptions& options,
                                                           ContentProblems& problems)
{
    return Of(SceneReader::ReadDocument(document, file, options, problems), options);
}

std::unique_ptr<TemplatePrototype> TemplatePrototype::ReadText(std::string_view text, const std::string& file,
                                                               const SceneReadOptions& options,
                                                               ContentProblems& problems)
{
    return Of(SceneReader::Read(text, file, options, problems), options);
}

std::unique_ptr<TemplatePrototype> TemplatePrototype::Of(std::unique_ptr<PreparedScene> scene,
                                                         const SceneReadOptions& options)
{
    if (!scene) return nullptr;
    // Plain new, because std::make_unique cannot reach the private constructor.
    std::unique_ptr<TemplatePrototype> prototype(new TemplatePrototype);
    prototype->scene_ = std::move(scene);
    prototype->components_ = options.components;
    prototype->resources_ = options.resources;
    prototype->Record();
    return prototype;
}

void TemplatePrototype::Record()
{
    file_ = std::make_shared<const std::string>(scene_->file_);
    childCounts_.assign(scene_->objects_.size(), 0);
    for (std::size_t i = 0; i < scene_->objects_.size(); ++i)
    {
        const PreparedObject& o = scene_->objects_[i];
        // Direct children only: a root with two children, one of which has a child of its own,
        // gets 2 and not 3.
        if (o.parent >= 0) ++childCounts_[static_cast<std::size_t>(o.parent)];
        for (std::size_t j = 0; j < o.components.size(); ++j)
        {
            const PreparedComponent& c = o.components[j];
            ++componentCount_;
            if (!c.type->copy) copyable_ = false;
            // j starts again at 0 with each object, unlike the running component number a Slot
            // holds.
            if (c.type->fieldsApplied)
                applied_.push_back({c.type, static_cast<std::uint32_t>(i), static_cast<std::uint32_t>(j)});
        }
    }
    // Walks even when a type has already ruled copying out, since the walk also fills assets_,
    // which Serves reads either way.
    Recorder recorder(*this);
    for (const PreparedObject& o : scene_->objects_)
        for (const PreparedComponent& c : o.components)
            c.type->walkReferences(*c.instance, recorder);
    if (!copyable_ || !recorder.ok()) GiveUp();
}

// Leaves components_, resources_ and assets_ in place, so Serves still answers. scene_ is null
// from here on, so Shell and CopyComponents may run only while copyable_ is true.
void TemplatePrototype::GiveUp()
{
    copyable_ = false;
    scene_.reset(); // its components are of no more use
    slots_.clear();
    copies_.clear();
}

// Registry and resources are compared by address. One dead asset is enough for false; a template
// that names no asset passes on the addresses alone.
bool TemplatePrototype::Serves(const SceneReadOptions& options) const
{
    if (options.components != components_ || options.resources != resources_) return false;
    for (const Handle<Asset>& asset : assets_)
        if (!asset.Alive()) return false;
    return true;
}

// Leaves out the component instances and the references: Instance moves the former in,
// CopyComponents fills the latter. Objects and components keep their order, on which the running
// index in Instance relies.
std::unique_ptr<PreparedScene> TemplatePrototype::Shell() const
{
    auto shell = std::make_unique<PreparedScene>();
    shell->file_ = scene_->file_;
    shell->objects_.reserve(scene_->objects_.size());
    for (const PreparedObject& o : scene_->objects_)
    {
        PreparedObject& c = shell->objects_.emplace_back();
        c.name = o.name;
        c.id = o.id;
        c.parent = o.parent;
        c.active = o.active;
        c.layer = o.layer;
        c.localPosition = o.localPosition;
        c.localScale = o.localScale;
        c.localRotationZ = o.localRotationZ;
        c.components.reserve(o.components.size());
        for (const PreparedComponent& from : o.components)
        {
            PreparedComponent& to = c.components.emplace_back();
            to.type = from.type;
            to.enabled = from.enabled;
            to.id = from.id;
            to.index = from.index;
        }
    }
    return shell;
}

// Works in two passes, copying first and walking after, because a component may refer to one later
// in the list, whose address must be in made_ by then.
bool TemplatePrototype::CopyComponents(SceneReferences& references)
{
    copies_.clear();
    made_.clear();
    // A Build that threw leaves its fixups in the list; without this the new ones would be added
    // to them.
    references.ClearFixups();
    try
    {
        for (const PreparedObject& o : scene_->objects_)
            for (const PreparedComponent& c : o.components)
            {
                std::unique_ptr<Component> copy = c.type->copy(*c.instance);
                if (!copy)
                {
                    // This frees the scene the loop runs over, so o and c are gone and the return
                    // has to follow at once.
                    GiveUp();
                    return false;
                }
                made_.push_back(copy.get());
                copies_.push_back(std::move(copy));
            }
    }
    catch (const std::exception&)
    {
        // A constructor that throws: the read reports it where it happens.
        GiveUp();
        return false;
    }
    Refiller refiller(slots_, made_, references);
    std::size_t k = 0;
    for (const PreparedObject& o : scene_->objects_)
        for (const PreparedComponent& c : o.components)
            c.type->walkReferences(*made_[k++], refiller);
    // More or fewer references than were recorded means that slots may have gone to the wrong
    // fields, so the whole set is dropped.
    if (!refiller.ok())
    {
        GiveUp();
        return false;
    }
    return true;
}

std::unique_ptr<PreparedScene> TemplatePrototype::Instance()
{
    if (!copyable_) return nullptr;
    std::unique_ptr<PreparedScene> copy = Shell();
    if (!CopyComponents(copy->references_)) return nullptr;
    // Shell kept the list order, so the k-th component takes the k-th copy. Moving the pointers
    // does not move the components, and the field addresses in references_ stay good.
    std::size_t k = 0;
    for (PreparedObject& o : copy->objects_)
        for (PreparedComponent& c : o.components)
            c.instance = std::move(copies_[k++]);
    copies_.clear();
    return copy;
}

GameObject* TemplatePrototype::Build(World& world, GameObject* parent, std::vector<GameObject*>* objects)
{
    if (!copyable_ || !CopyComponents(objectReferences_)) return nullptr;
    const std::vector<PreparedObject>& from = scene_->objects_;
    const std::size_t n = from.size();
    // A template has a few objects: their list usually fits in place.
    constexpr std::size_t kInline = 16;
    // Starts out null, which is how the catch below tells the objects that were made from the
    // rest. 16 objects fit here; 17 go to moreMade.
    GameObject* inlineMade[kInline] = {};
    std::vector<GameObject*> moreMade;
    GameObject** made = inlineMade;
    if (n > kInline)
    {
        moreMade.assign(n, nullptr);
        made = moreMade.data();
    }
    std::size_t next = 0; // into copies_
    try
    {
        for (std::size_t i = 0; i < n; ++i)
        {
            const PreparedObject& o = from[i];
            // A parent has to stand before its children in the list, or its entry in made is still
            // null here.
            GameObject* p = o.parent < 0 ? parent : made[static_cast<std::size_t>(o.parent)];
            GameObject* g = world.CreateObject(o.name, p);
            if (!g)
                throw std::runtime_error(
                    fmt::format("{}: object {} could not be created", scene_->file_, scene_->ObjectLabel(i)));
            // Noted before Apply and the attaching, so that a throw from either finds the object
            // in made.
            made[i] = g;
            PreparedScene::Apply(o, *g, childCounts_[i]);
            for (const PreparedComponent& c : o.components)
            {
                Component* attached =
                    g->AttachComponent(std::move(copies_[next++]), *c.type->typeInfo, false);
                if (!attached)
                    throw std::runtime_error(fmt::format("{}: a component of object {} could not be attached",
                                                         scene_->file_, scene_->ObjectLabel(i)));
                if (!c.enabled) attached->SetEnabled(false);
            }
        }
    }
    catch (...)
    {
        // Frees the copies not yet attached; the entries of those already attached were moved
        // from.
        copies_.clear();
        // Nothing has woken: the roots made so far go again at the frame's end, without callbacks.
        for (std::size_t i = 0; i < n; ++i)
            if (made[i] && from[i].parent < 0) world.Destroy(made[i]);
        throw;
    }
    copies_.clear();
    for (const SceneReferences::Fixup& f : objectReferences_.fixups())
        // Mostly a Handle<GameObject>, which takes the object as it is, without a cast.
        if (f.assign == &Detail::AssignHandle<GameObject>)
            *static_cast<Handle<GameObject>*>(f.field) = Handle<GameObject>(made[f.objectIndex]);
        else
            f.assign(f.field, made[f.objectIndex]);
    // copies_ and objectReferences_ are done with before the first OnFieldsApplied, so a call that
    // builds from this same prototype can use them again.
    objectReferences_.ClearFixups();
    if (objects) objects->assign(made, made + n);
    GameObject* root = made[0];

    if (applied_.empty()) return root;
    // From here on an OnFieldsApplied may drop this prototype: the calls and the file name are taken
    // first.
    constexpr std::size_t kInlineCalls = 16;
    Applied inlineCalls[kInlineCalls];
    std::vector<Applied> moreCalls;
    const Applied* calls = inlineCalls;
    const std::size_t count = applied_.size();
    if (count <= kInlineCalls)
        std::copy(applied_.begin(), applied_.end(), inlineCalls);
    else
    {
        moreCalls = applied_;
        calls = moreCalls.data();
    }
    const std::shared_ptr<const std::string> file = file_;
    // Each object's first components are the ones it was built with, in their order: what a call
    // adds goes after them, and nothing leaves the list before the frame's end.
    for (std::size_t k = 0; k < count; ++k)
        if (Component* component = made[calls[k].object]->component(calls[k].component); !component->IsDead())
            try
            {
                // A component that an earlier call left dead is passed over by the check above.
                calls[k].type->fieldsApplied(*component);
            }
            catch (...)
            {
                // One failing call is logged and the rest still run, and the root is returned all
                // the same.
                Log::Exception(std::current_exception(),
                               fmt::format("OnFieldsApplied of {} on '{}' in {}", calls[k].type->name,
                                           component->gameObject().name(), *file));
            }
    return root;
}

} // namespace Engine
