/*
 * Demangles a type's runtime name through the C++ ABI, then turns each "::" into a dot; TypeInfoOf
 * stores the result as the component type's name.
 */
#include "engine/core/ComponentType.h"

#include <cstdlib>
#include <cxxabi.h>

namespace Engine
{

std::string DemangledName(const std::type_info& type)
{
    int status = 0;
    char* out = abi::__cxa_demangle(type.name(), nullptr, nullptr, &status);
    std::string name = status == 0 && out ? out : type.name();
    // The demangler allocates with malloc, so the buffer is freed here, after name has copied it;
    // on failure it is null, which free ignores.
    std::free(out);
    // "Gameplay::ChoicePuzzle" reads "Gameplay.ChoicePuzzle", as in authored data.
    std::string dotted;
    dotted.reserve(name.size());
    for (std::size_t i = 0; i < name.size(); ++i)
    {
        if (name[i] == ':' && i + 1 < name.size() && name[i + 1] == ':')
        {
            dotted += '.';
            ++i;
        }
        else
            dotted += name[i];
    }
    return dotted;
}

} // namespace Engine
