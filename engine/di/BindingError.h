#pragma once
// Thrown when an injection cannot be satisfied: a missing required binding, two bindings where one
// is needed, a destroyed bound component, a single instance that needs itself. The text names the
// object, component, field and type concerned.

#include <stdexcept>

namespace Engine::DI
{

class BindingError : public std::runtime_error
{
public:
    using std::runtime_error::runtime_error;
};

} // namespace Engine::DI
