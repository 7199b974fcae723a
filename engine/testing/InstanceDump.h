/*
 * Walks an instance twice: Name gives every object and component its path, then Write appends the
 * text to out_, looking up references among those names. For each component Write finds the writer
 * stored for its type, which hands this object to the type's Fields as the visitor. Fields calls
 * operator() for each field, and Value chooses the form by the field's type, calling itself for
 * lists, maps and records. One dump can be used for several instances in turn, since Of clears the
 * names and the text first.
 */
#pragma once
// Test support: a template instance written out as text, every object (path, active flag, layer,
// transform) and component (type, enabled flag, authored fields), with each reference named by
// where its target sits in the instance ("object ChoiceButton/OptionImage", "component
// ChoiceButton#2"), so two instances built two ways compare as texts. Field values are written
// through the field visitors of the types added with Add<T>(), with what `extra` tells of the
// run-time state OnFieldsApplied made; a component of another type shows as "(no dump for T)".

#include "engine/core/GameObject.h"
#include "engine/data/EventBinding.h"
#include "engine/data/FieldReader.h"

#include <fmt/format.h>
#include <functional>
#include <map>
#include <string>
#include <typeindex>
#include <unordered_map>

namespace Engine::Testing
{

class InstanceDump
{
public:
    // The writer is stored under exactly T, so a class derived from T needs an Add of its own.
    // Adding T again replaces its writer, and the returned reference lets calls be chained.
    template <class T> InstanceDump& Add(std::function<std::string(T&)> extra = nullptr)
    {
        writers_[typeid(T)] = [extra](InstanceDump& dump, Component& c)
        {
            // The cast holds because Write picks the writer by typeid(c), the component's own
            // run-time type. A type without Fields shows only what `extra` returns.
            if constexpr (HasFields<T>) static_cast<T&>(c).Fields(dump);
            if (extra) dump.out_ += " | " + extra(static_cast<T&>(c));
        };
        return *this;
    }

    std::string Of(GameObject& root)
    {
        // Names from the last instance must go, since a new object may sit at an old address.
        // Naming is finished before any writing because a field may point to an object later in
        // the walk.
        names_.clear();
        Name(root, root.name());
        out_.clear();
        Write(root, root.name());
        return out_;
    }

    template <class F> void operator()(const char* name, F& field)
    {
        out_ += fmt::format(" {}=", name);
        Value(field);
    }

private:
    // Component numbers count from 0 within their object, so "#2" is the third. Siblings with the
    // same name get the same path, so a reference to one reads like a reference to the other.
    void Name(GameObject& o, const std::string& path)
    {
        names_[&o] = "object " + path;
        for (std::size_t i = 0; i < o.componentCount(); ++i)
            names_[o.component(i)] = fmt::format("component {}#{}", path, i);
        for (std::size_t i = 0; i < o.childCount(); ++i)
            Name(*o.child(i), path + "/" + o.child(i)->name());
    }

    void Write(GameObject& o, const std::string& path)
    {
        const Transform& t = o.transform();
        // fmt writes a float with the fewest digits that read back to the same value, so two
        // different positions can't print alike.
        out_ +=
            fmt::format("{} active={} layer={} position=({},{},{}) scale=({},{},{}) rotation={}\n", path,
                        o.activeSelf(), o.layer(), t.localPosition.x, t.localPosition.y, t.localPosition.z,
                        t.localScale.x, t.localScale.y, t.localScale.z, t.localRotationZ);
        for (std::size_t i = 0; i < o.componentCount(); ++i)
        {
            Component& c = *o.component(i);
            out_ += fmt::format("  #{} {} enabled={}", i, c.typeInfo().name, c.enabled());
            if (auto it = writers_.find(typeid(c)); it != writers_.end())
                it->second(*this, c);
            else
                out_ += " (no dump for " + c.typeInfo().name + ")";
            out_ += "\n";
        }
        for (std::size_t i = 0; i < o.childCount(); ++i)
            Write(*o.child(i), path + "/" + o.child(i)->name());
    }

    // "none" is a reference that was not set, "dead" one that was set but no longer gives a
    // target. The names map is keyed by the HandleTarget base pointer, so objects and components
    // are found in the same way.
    std::string Target(const HandleTarget* target, bool set)
    {
        if (!set) return "none";
        if (!target) return "dead";
        auto it = names_.find(target);
        return it != names_.end() ? it->second : "outside the instance";
    }

    // The first branch that matches wins, and JSON takes whatever is left. Lists and maps put a
    // comma after each element, the last too: the numbers 1 and 2 give "[1,2,]".
    template <class F> void Value(F& field)
    {
        if constexpr (Detail::IsHandle<F>::value)
            out_ += Target(field.Get(), static_cast<bool>(field));
        else if constexpr (IsAssetRef<F>::value)
            out_ += fmt::format("'{}'@{}", field.path(), static_cast<const void*>(field.Get()));
        else if constexpr (std::is_same_v<F, EventBinding>)
        {
            out_ += "[";
            for (EventBinding::Row& row : field.rows())
            {
                const BindingArg& a = row.arg;
                // Every value of the argument is written, whatever its kind, so a difference in a
                // value the kind doesn't use still shows. A row whose action is null prints "?".
                out_ += fmt::format("({} {} {} {} {} {} '{}' {})", Target(row.target.Get(), bool(row.target)),
                                    row.action ? row.action->name : "?", ToString(a.kind), a.boolValue,
                                    a.intValue, a.floatValue, a.stringValue,
                                    Target(a.objectValue.Get(), bool(a.objectValue)));
            }
            out_ += "]";
        }
        else if constexpr (Detail::IsVector<F>::value && !std::is_same_v<F, std::vector<bool>>)
        {
            out_ += "[";
            for (auto& element : field)
            {
                Value(element);
                out_ += ",";
            }
            out_ += "]";
        }
        else if constexpr (Detail::IsTextMap<F>::value)
        {
            out_ += "{";
            for (auto& [key, value] : field)
            {
                out_ += key + ":";
                Value(value);
                out_ += ",";
            }
            out_ += "}";
        }
        else if constexpr (HasFields<F>)
        {
            out_ += "{";
            // The record's fields come back through operator(), which starts each with a space, so
            // an Option reads "{ text=... correct=... probe=none}".
            field.Fields(*this);
            out_ += "}";
        }
        else
        {
            nlohmann::ordered_json json;
            Json::JsonPath path;
            Json::JsonTraits<F>::Write(field, json, path);
            out_ += json.dump();
        }
    }

    std::unordered_map<std::type_index, std::function<void(InstanceDump&, Component&)>> writers_;
    std::unordered_map<const HandleTarget*, std::string> names_;
    std::string out_;
};

} // namespace Engine::Testing
