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
    std::free(out);
    // "Gameplay::ChoicePuzzle" reads "Gameplay.ChoicePuzzle", as in authored data.
    for (std::size_t p = name.find("::"); p != std::string::npos; p = name.find("::", p))
        name.replace(p, 2, ".");
    return name;
}

} // namespace Engine
