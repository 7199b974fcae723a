#pragma once
// Field reflection by one visitor template per record or component type.
//
// A type lists its fields in declaration order, base types first, by calling the visitor once per field:
//
//     struct Foo : Base
//     {
//         float speed = 0;
//         std::vector<Bar> bars;
//         template <class V> void Fields(V& v)
//         {
//             Base::Fields(v);
//             v("speed", speed);
//             v("bars", bars);
//         }
//     };
//
// A visitor is any object callable as `v(const char* name, T& field)` for every field type it meets; the
// JSON serialiser, scene files and the content checker each bring their own. `Fields` is deliberately
// non-const so one listing serves readers and writers alike: a visitor that only reads may call it through
// a const_cast, and must then leave the fields untouched.

#include <type_traits>

namespace Engine
{

// Accepts every field; lets the HasFields test instantiate a type's Fields without a real visitor.
struct FieldProbe
{
    template <class T> void operator()(const char*, T&) {}
};

// A type that lists its fields through a `template <class V> void Fields(V&)` member.
template <class T>
concept HasFields = std::is_class_v<T> && requires(T& record, FieldProbe& probe)
{
    record.Fields(probe);
};

} // namespace Engine
