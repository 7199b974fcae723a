#pragma once
// The wording of binding problems, shared by the container and the content check so both name the
// same scene, object, component, field and type.

#include "engine/di/Injector.h"

#include <string>
#include <vector>

namespace Engine::DI
{

// "scene 'S', object 'Root/Child', component Game.Foo"
std::string DescribeComponent(const Component& component);
std::string ObjectPath(const GameObject& object);
// "<where>, field 'name' (Engine.Handle<Game.Bar>)"
std::string DescribeField(const std::string& where, const FieldSpec& field);
// "Game.Bar" or "Game.Bar with id 'x'"
std::string DescribeKey(const std::type_info& type, const std::string& id);
std::string Join(const std::vector<std::string>& lines, const char* separator = "\n");

} // namespace Engine::DI
