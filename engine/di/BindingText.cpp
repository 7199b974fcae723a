/*
 * Builds the text of binding problems from names and types alone, with no state. The describers
 * nest: a component's text holds its object's path, and a field's text extends whatever place the
 * caller passes in.
 */
#include "engine/di/BindingText.h"

#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"

namespace Engine::DI
{

std::string ObjectPath(const GameObject& object)
{
    std::string path = object.name();
    // Walks upwards and prepends: for Child under Root the path is "Child", then "Root/Child".
    for (const GameObject* p = object.parent(); p; p = p->parent())
        path = p->name() + "/" + path;
    return path;
}

std::string DescribeComponent(const Component& component)
{
    const GameObject& object = component.gameObject();
    // An object in no scene is reported with an empty scene name.
    std::string scene = object.scene() ? object.scene()->name() : std::string();
    return "scene '" + scene + "', object '" + ObjectPath(object) + "', component " +
           component.typeInfo().name;
}

std::string DescribeField(const std::string& where, const FieldSpec& field)
{
    return where + ", field '" + field.name + "' (" + DemangledName(*field.fieldType) + ")";
}

std::string DescribeKey(const std::type_info& type, const std::string& id)
{
    std::string text = DemangledName(type);
    if (!id.empty()) text += " with id '" + id + "'";
    return text;
}

std::string Join(const std::vector<std::string>& lines, const char* separator)
{
    std::string out;
    for (std::size_t i = 0; i < lines.size(); ++i)
    {
        // The separator goes only between lines, so an empty list gives an empty string.
        if (i) out += separator;
        out += lines[i];
    }
    return out;
}

} // namespace Engine::DI
