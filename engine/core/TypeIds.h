#pragma once
// Small dense integers for types, one sequence per family (component types, query types,
// services), handed out on a type's first use. Tables indexed by them replace lookups that compare
// type names. Main thread only, like everything that creates components or services.

#include <cstdint>

namespace Engine
{

template <class Family> class TypeIds
{
public:
    static std::uint32_t Next() { return next_++; }
    static std::uint32_t Count() { return next_; }
    template <class T> static std::uint32_t Of()
    {
        static const std::uint32_t id = Next();
        return id;
    }

private:
    static inline std::uint32_t next_ = 0;
};

} // namespace Engine
