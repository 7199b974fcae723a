#pragma once
// The standard text of a mapping's key or value and the "absent" test of a key or value, for the
// kinds rows hold: numbers, bools ("True", "False"), texts, enums (by an ADL-found ToString(E), else
// the number), engine handles and pointers (absent when unset or null) and optionals.

#include "engine/core/Handle.h"

#include <fmt/format.h>
#include <optional>
#include <string>
#include <type_traits>

namespace Norvale::Objects::Detail
{

template <class T> struct IsOptional : std::false_type
{
};
template <class T> struct IsOptional<std::optional<T>> : std::true_type
{
};
template <class T> struct IsHandle : std::false_type
{
};
template <class T> struct IsHandle<Engine::Handle<T>> : std::true_type
{
};

template <class T> bool IsAbsent(const T& value)
{
    if constexpr (std::is_pointer_v<T>)
        return value == nullptr;
    else if constexpr (IsOptional<T>::value || IsHandle<T>::value)
        return !value;
    else
        return false;
}

template <class T> std::string Text(const T& value)
{
    if constexpr (std::is_same_v<T, bool>)
        return value ? "True" : "False";
    else if constexpr (std::is_enum_v<T>)
    {
        if constexpr (requires { ToString(value); })
            return std::string(ToString(value));
        else
            return fmt::format("{}", static_cast<std::underlying_type_t<T>>(value));
    }
    else if constexpr (std::is_arithmetic_v<T> || std::is_convertible_v<T, std::string>)
        return fmt::format("{}", value);
    else if constexpr (IsOptional<T>::value)
        return value ? Text(*value) : std::string();
    else if constexpr (requires { value.ToString(); })
        return value.ToString();
    else
        return IsAbsent(value) ? std::string() : std::string("[") + typeid(T).name() + "]";
}

} // namespace Norvale::Objects::Detail
