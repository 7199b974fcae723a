#include "engine/data/SceneReader.h"

#include "engine/core/World.h"
#include "engine/data/FieldReader.h"
#include "engine/data/Json.h"

#include <fmt/format.h>
#include <stdexcept>

namespace Engine
{

using nlohmann::ordered_json;

namespace
{

constexpr std::int64_t kMaxId = 0x7FFFFFFF;

struct TransformFields
{
    Vec3 localPosition;
    Vec3 localScale{1, 1, 1};
    float localRotationZ = 0;
    template <class V> void Fields(V& v)
    {
        v("localPosition", localPosition);
        v("localScale", localScale);
        v("localRotationZ", localRotationZ);
    }
};

struct PendingFields
{
    Component* instance;
    const ComponentRegistration* type;
    const ordered_json* fields;
    std::size_t object;
    std::string component; // label
};

class Walker
{
public:
    Walker(PreparedScene& scene, std::vector<PreparedObject>& objects, SceneReferences& references,
           const SceneReadOptions& options, ContentProblems& problems)
        : scene_(scene), objects_(objects), references_(references), options_(options), problems_(problems)
    {
    }

    void Document(const ordered_json& document)
    {
        if (!document.is_object())
        {
            Problem({}, {}, {}, fmt::format("expected a JSON object with \"objects\", got {}",
                                            Json::Detail::TypeName(document)));
            return;
        }
        for (const auto& [key, value] : document.items())
            if (key != "objects")
                Problem({}, {}, key, "unknown member (a scene file has \"objects\")");
        auto objects = document.find("objects");
        if (objects == document.end() || !objects->is_array())
        {
            Problem({}, {}, "objects", "expected an array of objects");
            return;
        }
        if (options_.isTemplate && objects->size() != 1)
            Problem({}, {}, "objects",
                    fmt::format("a template has exactly one root object, this one has {}", objects->size()));
        for (std::size_t i = 0; i < objects->size() && !problems_.full(); ++i)
            ReadObject((*objects)[i], -1, 1, "", i);
        for (const PendingFields& p : pending_)
        {
            if (problems_.full())
                break;
            FieldReadContext ctx;
            ctx.problems = &problems_;
            ctx.where.file = scene_.file();
            ctx.where.object = objects_[p.object].label;
            ctx.where.component = p.component;
            ctx.resources = options_.resources;
            ctx.references = &references_;
            p.type->readFields(*p.instance, *p.fields, ctx);
        }
    }

private:
    void Problem(std::string object, std::string component, std::string field, std::string message)
    {
        problems_.Add({scene_.file(), std::move(object), std::move(component), std::move(field), std::move(message)});
    }

    // Reads one structural member with the serialiser's rules; false (problem added) when it fails.
    template <class T>
    bool Member(const ordered_json& value, T& out, const std::string& object, const std::string& component,
                const std::string& name)
    {
        Json::JsonPath path;
        auto scope = path.Field(name);
        try
        {
            if constexpr (HasFields<T>)
            {
                ContentProblems local;
                FieldReadContext ctx;
                ctx.problems = &local;
                ctx.where = {scene_.file(), object, component, {}, {}};
                ctx.path = path;
                ReadFields(value, out, ctx);
                for (const ContentProblem& p : local.list())
                    problems_.Add(p);
                return local.empty();
            }
            else
                Json::JsonTraits<T>::Read(value, out, path);
            return true;
        }
        catch (const Json::JsonError& e)
        {
            std::string text = e.what();
            std::string prefix = "field '" + name + "': ";
            if (text.rfind(prefix, 0) == 0)
                text.erase(0, prefix.size());
            Problem(object, component, name, text);
            return false;
        }
    }

    bool Id(const ordered_json& value, std::int64_t& id, const std::string& object, const std::string& component)
    {
        Json::JsonPath path;
        auto scope = path.Field("id");
        try
        {
            id = Json::Detail::ReadSigned(value, path, 1, kMaxId);
            return true;
        }
        catch (const Json::JsonError&)
        {
            Problem(object, component, "id", fmt::format("expected a positive integer id up to {}", kMaxId));
            return false;
        }
    }

    void Register(std::int64_t id, ReferenceTarget target, const std::string& object, const std::string& component)
    {
        std::string previous;
        if (!references_.Add(id, std::move(target), &previous))
            Problem(object, component, "id", fmt::format("id {} is used twice (also by {})", id, previous));
    }

    void ReadObject(const ordered_json& in, int parent, int depth, const std::string& parentPath, std::size_t index)
    {
        std::string where = parentPath.empty() ? fmt::format("[{}]", index) : fmt::format("{}/[{}]", parentPath, index);
        if (!in.is_object())
        {
            Problem("'" + where + "'", {}, {}, fmt::format("expected an object, got {}", Json::Detail::TypeName(in)));
            return;
        }
        std::size_t self = objects_.size();
        PreparedObject& made = objects_.emplace_back();
        made.parent = parent;
        std::string name;
        if (auto it = in.find("name"); it != in.end())
            Member(*it, name, "'" + where + "'", {}, "name");
        std::string path = parentPath.empty() ? name : parentPath + "/" + name;
        std::int64_t id = 0;
        std::string label = "'" + path + "'";
        if (auto it = in.find("id"); it != in.end() && Id(*it, id, label, {}))
            label += fmt::format(" (id {})", id);
        made.name = name;
        made.label = label;
        made.id = id;
        if (id != 0)
            Register(id, ReferenceTarget{true, self, nullptr, nullptr, "object '" + path + "'"}, label, {});

        const ordered_json* components = nullptr;
        const ordered_json* children = nullptr;
        for (const auto& [key, value] : in.items())
        {
            // `made` may move as children are added below; only this loop writes through it.
            PreparedObject& o = objects_[self];
            if (key == "name" || key == "id")
                continue;
            if (key == "active")
                Member(value, o.active, label, {}, key);
            else if (key == "layer")
                Member(value, o.layer, label, {}, key);
            else if (key == "transform")
            {
                TransformFields t;
                if (Member(value, t, label, {}, key))
                {
                    o.localPosition = t.localPosition;
                    o.localScale = t.localScale;
                    o.localRotationZ = t.localRotationZ;
                }
            }
            else if (key == "components")
                components = &value;
            else if (key == "children")
                children = &value;
            else
                Problem(label, {}, key,
                        "unknown member (an object has id, name, active, layer, transform, components, children)");
        }

        if (components)
        {
            if (!components->is_array())
                Problem(label, {}, "components",
                        fmt::format("expected an array, got {}", Json::Detail::TypeName(*components)));
            else
                for (std::size_t i = 0; i < components->size(); ++i)
                    ReadComponent((*components)[i], self, label, i);
        }

        if (children)
        {
            if (!children->is_array())
                Problem(label, {}, "children", fmt::format("expected an array, got {}", Json::Detail::TypeName(*children)));
            else if (!children->empty() && depth >= options_.maxDepth)
                Problem(label, {}, "children", fmt::format("objects are nested deeper than {} levels", options_.maxDepth));
            else
                for (std::size_t i = 0; i < children->size() && !problems_.full(); ++i)
                    ReadObject((*children)[i], static_cast<int>(self), depth + 1, path, i);
        }
    }

    void ReadComponent(const ordered_json& in, std::size_t object, const std::string& objectLabel, std::size_t index)
    {
        std::string label = fmt::format("[{}]", index);
        if (!in.is_object())
        {
            Problem(objectLabel, label, {}, fmt::format("expected an object, got {}", Json::Detail::TypeName(in)));
            return;
        }
        std::string typeName;
        auto typeIt = in.find("type");
        if (typeIt == in.end())
        {
            Problem(objectLabel, label, "type", "a component needs a \"type\"");
            return;
        }
        if (!Member(*typeIt, typeName, objectLabel, label, "type"))
            return;
        label = fmt::format("{} [{}]", typeName, index);
        std::int64_t id = 0;
        if (auto it = in.find("id"); it != in.end() && Id(*it, id, objectLabel, label))
            label = fmt::format("{} (id {})", typeName, id);

        PreparedComponent made;
        made.id = id;
        const ordered_json* fields = nullptr;
        for (const auto& [key, value] : in.items())
        {
            if (key == "type" || key == "id")
                continue;
            if (key == "enabled")
                Member(value, made.enabled, objectLabel, label, key);
            else if (key == "fields")
                fields = &value;
            else
                Problem(objectLabel, label, key, "unknown member (a component has id, type, enabled, fields)");
        }
        made.type = options_.components->Find(typeName);
        if (!made.type)
        {
            Problem(objectLabel, label, {}, fmt::format("unknown component type '{}'", typeName));
            return;
        }
        try
        {
            made.instance = made.type->create();
        }
        catch (const std::exception& e)
        {
            Problem(objectLabel, label, {}, fmt::format("constructing it failed: {}", e.what()));
            return;
        }
        if (id != 0)
            Register(id, ReferenceTarget{false, object, made.instance.get(), made.type, "component " + typeName},
                     objectLabel, label);
        static const ordered_json kNoFields = ordered_json::object();
        pending_.push_back({made.instance.get(), made.type, fields ? fields : &kNoFields, object, label});
        objects_[object].components.push_back(std::move(made));
    }

    PreparedScene& scene_;
    std::vector<PreparedObject>& objects_;
    SceneReferences& references_;
    const SceneReadOptions& options_;
    ContentProblems& problems_;
    std::vector<PendingFields> pending_;
};

} // namespace

std::unique_ptr<PreparedScene> SceneReader::Read(std::string_view text, const std::string& file,
                                                 const SceneReadOptions& options, ContentProblems& problems)
{
    ordered_json document;
    try
    {
        document = Json::Detail::ParseText(text);
    }
    catch (const Json::JsonError& e)
    {
        problems.Add({file, {}, {}, {}, e.what()});
        return nullptr;
    }
    return ReadDocument(document, file, options, problems);
}

std::unique_ptr<PreparedScene> SceneReader::ReadDocument(const ordered_json& document, const std::string& file,
                                                 const SceneReadOptions& options, ContentProblems& problems)
{
    auto scene = std::make_unique<PreparedScene>();
    scene->file_ = file;
    std::size_t before = problems.size();
    bool wasFull = problems.full();
    Walker walker(*scene, scene->objects_, scene->references_, options, problems);
    walker.Document(document);
    if (problems.size() != before || wasFull)
        return nullptr;
    return scene;
}

std::vector<GameObject*> PreparedScene::Build(World& world, GameObject* parent)
{
    if (built_)
        throw std::logic_error("PreparedScene::Build called twice for " + file_);
    built_ = true;
    std::vector<GameObject*> made(objects_.size(), nullptr);
    try
    {
        BuildObjects(world, parent, made);
    }
    catch (...)
    {
        // Nothing has woken: the roots made so far go again at the frame's end, without callbacks.
        for (std::size_t i = 0; i < made.size(); ++i)
            if (made[i] && objects_[i].parent < 0)
                world.Destroy(made[i]);
        throw;
    }
    for (const SceneReferences::Fixup& f : references_.fixups())
        f.assign(f.field, made[f.objectIndex]);
    return made;
}

void PreparedScene::BuildObjects(World& world, GameObject* parent, std::vector<GameObject*>& made)
{
    for (std::size_t i = 0; i < objects_.size(); ++i)
    {
        PreparedObject& o = objects_[i];
        GameObject* p = o.parent < 0 ? parent : made[static_cast<std::size_t>(o.parent)];
        GameObject* g = world.CreateObject(o.name, p);
        if (!g)
            throw std::runtime_error(fmt::format("{}: object {} could not be created", file_, o.label));
        made[i] = g;
        if (!o.active)
            g->SetActive(false); // before its children and components: they come in inactive
        g->SetLayer(o.layer);
        g->transform().localPosition = o.localPosition;
        g->transform().localScale = o.localScale;
        g->transform().localRotationZ = o.localRotationZ;
        for (PreparedComponent& c : o.components)
        {
            Component* attached = g->AttachComponent(std::move(c.instance), *c.type->typeInfo, false);
            if (!attached)
                throw std::runtime_error(fmt::format("{}: a component of object {} could not be attached", file_, o.label));
            if (!c.enabled)
                attached->SetEnabled(false);
        }
    }
}

} // namespace Engine
