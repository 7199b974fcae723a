#pragma once
// The constant argument of an authored event-binding row: nothing, a bool, an int, a float, a text
// or a reference to an object or component of the same scene.

#include "engine/core/Handle.h"

#include <string>

namespace Engine
{

enum class BindingArgKind
{
    None,
    Bool,
    Int,
    Float,
    String,
    Object
};

// "none", "bool", "int", "float", "string", "object": also the member names of "arg" in scene files.
const char* ToString(BindingArgKind kind);

struct BindingArg
{
    BindingArgKind kind = BindingArgKind::None;
    bool boolValue = false;
    int intValue = 0;
    float floatValue = 0;
    std::string stringValue;
    Handle<HandleTarget> objectValue; // an object or a component; dead once its target is
};

} // namespace Engine
