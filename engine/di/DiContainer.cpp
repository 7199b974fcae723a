/*
 * Keeps bindings in the order they were made, with a hash table over them for lookup, and resolves
 * and injects from them. A request searches this container and then its parents, and the container
 * that holds the match produces the object, making a single on first use. Injection runs an
 * injectable type's registered field visitor and then its method, gathering errors per component.
 * A recording container passes its bindings on to a list and refuses to resolve or inject.
 */
#include "engine/di/DiContainer.h"

#include "engine/di/LiveComponents.h"

#include <algorithm>

namespace Engine::DI
{
namespace
{
std::string CallSite(const std::source_location& at)
{
    std::string_view file = at.file_name();
    if (auto slash = file.find_last_of('/'); slash != std::string_view::npos) file.remove_prefix(slash + 1);
    return std::string(file) + ":" + std::to_string(at.line());
}
} // namespace

const char* ToString(BindingKind kind)
{
    switch (kind)
    {
    case BindingKind::Instance:
        return "instance";
    case BindingKind::Component:
        return "component";
    case BindingKind::Single:
        return "single";
    case BindingKind::Value:
        return "value";
    }
    return "?";
}

DiContainer::DiContainer(World& world, DiContainer* parent, std::string name)
    : world_(&world), parent_(parent), name_(std::move(name))
{
}

DiContainer::DiContainer(World& world, BindingList& record)
    : world_(&world), name_("recording container"), record_(&record)
{
}

DiContainer::~DiContainer() = default;

// A duplicate type and id is accepted here and reported only when a lookup meets both. The
// returned reference stays valid as the vector grows, since each binding has its own allocation.
DiContainer::Binding& DiContainer::Add(const TypeKey& key, std::string id, BindingKind kind,
                                       const std::source_location& at, bool emptyReference)
{
    auto b = std::make_unique<Binding>();
    b->type = key.type;
    b->typeHash = key.hash;
    b->id = std::move(id);
    b->kind = kind;
    b->emptyReference = emptyReference;
    // An active SourceScope wins, then the source of the recorded list, then the place of the
    // call.
    if (source_)
        b->source = source_;
    else
        b->source = std::make_shared<const std::string>(record_ && !record_->source.empty() ? record_->source
                                                                                            : CallSite(at));
    if (record_)
    {
        // Kept only for the returned reference; a recording container never resolves.
        record_->Add({b->type, b->id, b->kind, b->Source(), b->emptyReference});
    }
    bindings_.push_back(std::move(b));
    const auto index = static_cast<std::uint32_t>(bindings_.size() - 1);
    // Keeps the table at most half full, so every probe ends at an empty slot. The first binding
    // makes 16 slots and the ninth (18 > 16) makes 32; the size stays a power of two, which the
    // masks rely on.
    if (bindings_.size() * 2 > byHash_.size())
    {
        // Twice as many slots, every binding placed again in binding order.
        byHash_.assign(std::max<std::size_t>(16, byHash_.size() * 2), HashSlot{});
        for (std::uint32_t i = 0; i <= index; ++i)
            IndexBinding(i);
    }
    else
        IndexBinding(index);
    return *bindings_.back();
}

void DiContainer::IndexBinding(std::uint32_t index)
{
    const std::size_t hash = bindings_[index]->typeHash;
    const std::size_t mask = byHash_.size() - 1;
    // With 16 slots a hash of 35 starts at slot 3 (35 & 15) and moves to 4 if that is taken,
    // wrapping after 15.
    std::size_t at = hash & mask;
    while (byHash_[at].index != kEmptySlot)
        at = (at + 1) & mask;
    byHash_[at] = {hash, index};
}

std::vector<BindingDeclaration> DiContainer::Declarations() const
{
    std::vector<BindingDeclaration> out;
    for (const auto& b : bindings_)
    {
        // Asked afresh, because the component may have been destroyed since it was bound.
        bool empty = b->kind == BindingKind::Component && !b->component.Alive();
        out.push_back({b->type, b->id, b->kind, b->Source(), empty});
    }
    return out;
}

DiContainer::Lookup DiContainer::Find(const TypeKey& key, std::string_view id)
{
    // type_info equality compares whole names; the hash table leads only to bindings of the same
    // type hash, so a miss mostly touches no binding.
    const std::type_info& type = *key.type;
    const std::size_t hash = key.hash;
    auto matches = [&](const Binding& b) { return b.typeHash == hash && *b.type == type && b.id == id; };
    // The nearest container with a match settles the lookup, even when its matches compete, so
    // parents are never used to break a tie.
    for (DiContainer* c = this; c; c = c->parent_)
    {
        // One match is the common answer; the list is made only to name competing bindings.
        Binding* first = nullptr;
        bool several = false;
        if (const std::size_t size = c->byHash_.size(); size != 0)
            for (std::size_t at = hash & (size - 1);; at = (at + 1) & (size - 1))
            {
                const HashSlot& slot = c->byHash_[at];
                if (slot.index == kEmptySlot) break;
                // Different hashes can share a run of slots; comparing the stored hash first skips
                // those without touching their bindings.
                if (slot.hash == hash && matches(*c->bindings_[slot.index]))
                {
                    several = first != nullptr;
                    if (several) break;
                    first = c->bindings_[slot.index].get();
                }
            }
        if (first && !several) return {first, c, false};
        if (several) return {nullptr, c, true};
    }
    return {};
}

std::string DiContainer::CompetingText(const TypeKey& key, std::string_view id) const
{
    const std::type_info& type = *key.type;
    std::vector<std::string> sources;
    for (const auto& b : bindings_)
        if (b->typeHash == key.hash && *b->type == type && b->id == id)
            sources.push_back("'" + b->Source() + "'");
    return std::to_string(sources.size()) + " bindings of " + DescribeKey(type, std::string(id)) + " in " +
           name_ + ", from " + Join(sources, " and from ");
}

void* DiContainer::AddressOf(Binding& b)
{
    switch (b.kind)
    {
    case BindingKind::Instance:
        return b.instance;
    case BindingKind::Component:
        // The cast goes through the bound type before the address loses its type, because the
        // caller casts the plain pointer straight back to that type.
        if (Component* c = b.component.Get()) return b.cast(c);
        return nullptr;
    case BindingKind::Value:
        return b.object.get();
    case BindingKind::Single:
        if (!b.object)
        {
            // Making a single injects it, which can lead back to this binding; the flag turns
            // endless recursion into an error.
            if (b.making)
                throw BindingError("single " + DescribeKey(*b.type, b.id) + " of " + name_ +
                                   " needs itself while it is being made (bound by '" + b.Source() + "')");
            b.making = true;
            try
            {
                // Made from this container, so its fields resolve here or above and not in the
                // child that asked.
                b.object = b.make(*this);
            }
            catch (...)
            {
                // With the flag cleared and no object stored, a later request tries again.
                b.making = false;
                throw;
            }
            b.making = false;
        }
        return b.object.get();
    }
    return nullptr;
}

std::string DiContainer::ChainText() const
{
    std::string text = name_;
    for (const DiContainer* c = parent_; c; c = c->parent_)
        text += " or " + c->name_;
    return text;
}

void DiContainer::RequireLive(const char* what) const
{
    if (record_)
        throw BindingError(std::string(what) +
                           " on a recording container: declaring bindings only records them");
}

void* DiContainer::ResolveAddress(const TypeKey& key, std::string_view id, bool required)
{
    RequireLive("Resolve");
    const std::type_info& type = *key.type;
    Lookup found = Find(key, id);
    // Thrown even for an optional request: being optional excuses a missing binding, not an
    // ambiguous one.
    if (found.competing) throw BindingError(found.owner->CompetingText(key, id));
    if (!found.binding)
    {
        if (required)
            throw BindingError("no binding for " + DescribeKey(type, std::string(id)) + " in " + ChainText());
        return nullptr;
    }
    void* address = found.owner->AddressOf(*found.binding);
    // Only a component binding can give null here. A dead one still hides a parent's binding of
    // the same key.
    if (!address && required)
        throw BindingError("the component bound as " + DescribeKey(type, std::string(id)) + " by '" +
                           found.binding->Source() + "' is missing or destroyed");
    return address;
}

bool DiContainer::TryInject(Component& component, std::vector<std::string>& errors)
{
    RequireLive("Inject");
    const InjectableType* type = InjectableRegistry::Find(component);
    // A type with no registration has nothing to inject and counts as a success.
    return !type || TryInjectAs(component, *type, errors);
}

bool DiContainer::TryInjectAs(Component& component, const InjectableType& registration,
                              std::vector<std::string>& errors)
{
    RequireLive("Inject");
    const InjectableType* type = &registration;
    // Described only for a problem: most components inject cleanly, and the text walks the path.
    auto where = [&component] { return DescribeComponent(component); };
    std::size_t before = errors.size();
    if (type->fields)
    {
        Injector in(*this, component, errors);
        try
        {
            type->fields(component, in);
        }
        catch (const std::exception& e)
        {
            errors.push_back(where() + ": injection failed: " + e.what());
        }
    }
    // The method runs only when the field pass added no error, so it can rely on the injected
    // fields.
    if (errors.size() != before) return false;
    if (type->method) try
        {
            type->method(component);
        }
        catch (const std::exception& e)
        {
            errors.push_back(where() + ": the injection method failed: " + e.what());
            return false;
        }
    return true;
}

void DiContainer::InjectComponent(Component& component)
{
    std::vector<std::string> errors;
    if (!TryInject(component, errors)) throw BindingError(Join(errors));
}

void DiContainer::InjectGameObject(GameObject* root)
{
    RequireLive("Inject");
    std::vector<std::string> errors;
    // Goes on after a failed component, so the exception lists the problems of the whole subtree.
    ForEachLiveComponent(root,
                         [&](Component* c)
                         {
                             if (const InjectableType* type = InjectableRegistry::Find(*c))
                                 TryInjectAs(*c, *type, errors);
                         });
    if (!errors.empty()) throw BindingError(Join(errors));
}

GameObject* DiContainer::Instantiate(const std::function<GameObject*(World&, GameObject*)>& build,
                                     GameObject* parent)
{
    RequireLive("Instantiate");
    World& world = parent ? parent->world() : *world_;
    if (world.building())
        throw BindingError("Instantiate through " + name_ +
                           " during a scene build: the scene's own binding injects what the build makes");
    GameObject* root = world.BuildDetached(build, parent);
    if (!root) return nullptr;
    try
    {
        // Injected before ActivateBuilt, so the components find their fields set when they wake.
        InjectGameObject(root);
    }
    catch (const BindingError&)
    {
        world.Destroy(root);
        throw;
    }
    world.ActivateBuilt(root);
    return root;
}

} // namespace Engine::DI
