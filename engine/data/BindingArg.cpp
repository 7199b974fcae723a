/*
 * Turns a binding argument's kind into its lower-case word by a switch over the enumerators.
 */
#include "engine/data/BindingArg.h"

namespace Engine
{

const char* ToString(BindingArgKind kind)
{
    switch (kind)
    {
    case BindingArgKind::None:
        return "none";
    case BindingArgKind::Bool:
        return "bool";
    case BindingArgKind::Int:
        return "int";
    case BindingArgKind::Float:
        return "float";
    case BindingArgKind::String:
        return "string";
    case BindingArgKind::Object:
        return "object";
    }
    // Reached only by a value outside the enumerators, such as a cast integer.
    return "?";
}

} // namespace Engine
