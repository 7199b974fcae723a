#include "engine/core/TypeQuery.h"

#include "engine/core/Component.h"

#include <cstring>
#include <cxxabi.h>

namespace Engine
{

namespace
{

// A concrete component type's bases (itself included), each with its place in the object, read
// once from the type's RTTI. A dynamic_cast walks that same description on every call, comparing
// type names on the way; a query that meets many types would pay it for each.
struct BaseAt
{
    const std::type_info* type;
    std::size_t hash;
    std::ptrdiff_t offset; // from the most derived object
};
struct Layout
{
    bool read = false;
    // Only plain public, non-virtual bases, and Component once among them: where any of that
    // fails the list is not used, and the query asks the dynamic_cast.
    bool usable = false;
    const std::type_info* dynamicType = nullptr;
    std::ptrdiff_t component = 0; // where the Component is
    std::vector<BaseAt> bases;
    // One bit per base, picked by its hash: a query whose bit is clear is none of the bases, which
    // is the answer for most pairs a new type settles.
    std::uint64_t hashBits = 0;
};

std::uint64_t HashBit(std::size_t hash)
{
    return std::uint64_t{1} << (hash >> 58);
}

bool Walk(const std::type_info& type, std::ptrdiff_t offset, std::vector<BaseAt>& out);

bool WalkBases(const abi::__vmi_class_type_info& type, std::ptrdiff_t offset, std::vector<BaseAt>& out)
{
    for (unsigned i = 0; i < type.__base_count; ++i)
    {
        const abi::__base_class_type_info& base = type.__base_info[i];
        if (base.__is_virtual_p() || !base.__is_public_p()) return false;
        if (!Walk(*base.__base_type, offset + base.__offset(), out)) return false;
    }
    return true;
}

bool Walk(const std::type_info& type, std::ptrdiff_t offset, std::vector<BaseAt>& out)
{
    out.push_back({&type, Detail::TypeHash(type), offset});
    // The RTTI classes are told apart by their own type_info's address, which the runtime defines
    // once; the casts settle what that does not.
    const std::type_info& kind = typeid(type);
    if (&kind == &typeid(abi::__si_class_type_info))
        return Walk(*static_cast<const abi::__si_class_type_info&>(type).__base_type, offset, out);
    if (&kind == &typeid(abi::__vmi_class_type_info))
        return WalkBases(static_cast<const abi::__vmi_class_type_info&>(type), offset, out);
    if (&kind == &typeid(abi::__class_type_info)) return true; // no bases
    if (const auto* single = dynamic_cast<const abi::__si_class_type_info*>(&type))
        return Walk(*single->__base_type, offset, out);
    if (const auto* several = dynamic_cast<const abi::__vmi_class_type_info*>(&type))
        return WalkBases(*several, offset, out);
    // A class with no bases; anything else is no class this walk knows.
    return dynamic_cast<const abi::__class_type_info*>(&type) != nullptr;
}

Layout Read(const std::type_info& type)
{
    Layout layout;
    layout.read = true;
    layout.dynamicType = &type;
    layout.bases.reserve(8);
    if (!Walk(type, 0, layout.bases)) return layout;
    static const std::size_t componentHash = Detail::TypeHash(typeid(Component));
    int components = 0;
    for (const BaseAt& base : layout.bases)
    {
        layout.hashBits |= HashBit(base.hash);
        if (base.hash == componentHash && *base.type == typeid(Component))
        {
            ++components;
            layout.component = base.offset;
        }
    }
    layout.usable = components == 1;
    return layout;
}

// By component type id; main thread only, like the lookups that ask.
std::vector<Layout>& Layouts()
{
    static std::vector<Layout> layouts;
    return layouts;
}

} // namespace

namespace Detail
{

std::size_t TypeHash(const std::type_info& type)
{
    // Equal types have equal names, so any mix of the name's bytes agrees with type_info's ==; the
    // length and the last eight bytes tell apart the names of one namespace, which share a prefix.
    const char* name = type.name();
    const std::size_t length = std::strlen(name);
    std::uint64_t tail = 0;
    const std::size_t take = length < sizeof tail ? length : sizeof tail;
    std::memcpy(&tail, name + length - take, take);
    return static_cast<std::size_t>((tail ^ (tail >> 29)) * 0x9E3779B97F4A7C15ull) ^ length;
}

std::ptrdiff_t BaseOffset(Component* c, std::uint32_t typeId, const std::type_info& type, std::size_t hash)
{
    std::vector<Layout>& layouts = Layouts();
    if (typeId >= layouts.size()) layouts.resize(typeId + 1);
    Layout& layout = layouts[typeId];
    const std::type_info& dynamicType = typeid(*c);
    if (!layout.read) layout = Read(dynamicType);
    // A component whose recorded type is not its dynamic type is not answered from another's list.
    if (!layout.usable || layout.dynamicType != &dynamicType) return TypeQuery::kUnknown;
    if (!(layout.hashBits & HashBit(hash))) return TypeQuery::kNotA;
    const BaseAt* found = nullptr;
    for (const BaseAt& base : layout.bases)
        if (base.hash == hash && *base.type == type)
        {
            if (found) return TypeQuery::kUnknown; // repeated: ambiguous, as the cast decides
            found = &base;
        }
    return found ? found->offset - layout.component : TypeQuery::kNotA;
}

} // namespace Detail

std::ptrdiff_t TypeQuery::Learn(Component* c, std::uint32_t typeId)
{
    if (typeId >= offsets_.size()) offsets_.resize(typeId + 1, kUnknown);
    std::ptrdiff_t offset = Detail::BaseOffset(c, typeId, *type_, hash_);
    if (offset == kUnknown) offset = probe_(c);
    offsets_[typeId] = offset;
    return offset;
}

} // namespace Engine
