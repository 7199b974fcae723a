#include "engine/data/TemplatePrototype.h"

#include "engine/data/Asset.h"
#include "engine/data/ReferenceWalk.h"

#include <unordered_map>

namespace Engine
{

// Notes what each reference of the read components names.
class TemplatePrototype::Recorder final : public ReferenceWalk
{
public:
    explicit Recorder(TemplatePrototype& prototype) : prototype_(prototype)
    {
        std::uint32_t n = 0;
        for (const PreparedObject& o : prototype_.scene_->objects_)
            for (const PreparedComponent& c : o.components)
                components_.emplace(c.instance.get(), n++);
        // References to objects are still empty: the read keeps where they go until the build.
        for (const SceneReferences::Fixup& f : prototype_.scene_->references_.fixups())
            objects_.emplace(f.field, static_cast<std::uint32_t>(f.objectIndex));
    }

    void OnHandle(void* field, HandleId current, SceneReferences::Assign) override
    {
        Slot slot;
        if (current.IsSet())
        {
            auto it = components_.find(HandleTable::Resolve(current));
            // Set to something outside the template (by a constructor, say): a copy cannot say what.
            if (it == components_.end())
                ok_ = false;
            else
                slot = {Slot::Kind::component, it->second};
        }
        else if (auto it = objects_.find(field); it != objects_.end())
        {
            slot = {Slot::Kind::object, it->second};
            ++objectsMet_;
        }
        prototype_.slots_.push_back(slot);
    }

    void OnAsset(const Asset* asset) override
    {
        if (asset) prototype_.assets_.emplace_back(const_cast<Asset*>(asset));
    }

    // Every reference the read left for the build was met once: none hides where the walk is blind.
    bool ok() const { return ok_ && objectsMet_ == objects_.size(); }

private:
    TemplatePrototype& prototype_;
    std::unordered_map<const HandleTarget*, std::uint32_t> components_;
    std::unordered_map<const void*, std::uint32_t> objects_;
    std::size_t objectsMet_ = 0;
    bool ok_ = true;
};

// Points each reference of a copy where the original's points, in the copy.
class TemplatePrototype::Refiller final : public ReferenceWalk
{
public:
    Refiller(const std::vector<Slot>& slots, const std::vector<Component*>& made, SceneReferences& references)
        : slots_(slots), made_(made), references_(references)
    {
    }

    void OnHandle(void* field, HandleId, SceneReferences::Assign assign) override
    {
        if (next_ >= slots_.size())
        {
            ++next_;
            return;
        }
        const Slot& slot = slots_[next_++];
        if (slot.kind == Slot::Kind::component)
            assign(field, made_[slot.index]);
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
    std::unique_ptr<TemplatePrototype> prototype(new TemplatePrototype);
    prototype->scene_ = std::move(scene);
    prototype->components_ = options.components;
    prototype->resources_ = options.resources;
    prototype->Record();
    return prototype;
}

void TemplatePrototype::Record()
{
    for (const PreparedObject& o : scene_->objects_)
        for (const PreparedComponent& c : o.components)
        {
            ++componentCount_;
            if (!c.type->copy) copyable_ = false;
        }
    Recorder recorder(*this);
    for (const PreparedObject& o : scene_->objects_)
        for (const PreparedComponent& c : o.components)
            c.type->walkReferences(*c.instance, recorder);
    if (!copyable_ || !recorder.ok()) GiveUp();
}

void TemplatePrototype::GiveUp()
{
    copyable_ = false;
    scene_.reset(); // its components are of no more use
    spare_.reset();
    slots_.clear();
}

bool TemplatePrototype::Serves(const SceneReadOptions& options) const
{
    if (options.components != components_ || options.resources != resources_) return false;
    for (const Handle<Asset>& asset : assets_)
        if (!asset.Alive()) return false;
    return true;
}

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

std::unique_ptr<PreparedScene> TemplatePrototype::Instance()
{
    if (!copyable_) return nullptr;
    // A shell handed back after its build holds all but the components and the references.
    std::unique_ptr<PreparedScene> copy = spare_ ? std::move(spare_) : Shell();
    copy->built_ = false;
    copy->references_.ClearFixups();
    made_.clear();
    try
    {
        for (std::size_t i = 0; i < scene_->objects_.size(); ++i)
        {
            const auto& from = scene_->objects_[i].components;
            auto& to = copy->objects_[i].components;
            for (std::size_t k = 0; k < from.size(); ++k)
            {
                to[k].instance = from[k].type->copy(*from[k].instance);
                if (!to[k].instance)
                {
                    GiveUp();
                    return nullptr;
                }
                made_.push_back(to[k].instance.get());
            }
        }
    }
    catch (const std::exception&)
    {
        // A constructor that throws: the read reports it where it happens.
        GiveUp();
        return nullptr;
    }
    Refiller refiller(slots_, made_, copy->references_);
    for (const PreparedObject& o : copy->objects_)
        for (const PreparedComponent& c : o.components)
            c.type->walkReferences(*c.instance, refiller);
    if (!refiller.ok())
    {
        GiveUp();
        return nullptr;
    }
    return copy;
}

void TemplatePrototype::Recycle(std::unique_ptr<PreparedScene> built)
{
    if (copyable_ && built && built->built_ && !spare_) spare_ = std::move(built);
}

} // namespace Engine
