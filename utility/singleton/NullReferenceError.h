#pragma once

#include <stdexcept>

namespace Norvale::Singleton
{

// Raised where a required reference or declaration is missing.
class NullReferenceError : public std::runtime_error
{
public:
    using std::runtime_error::runtime_error;
};

} // namespace Norvale::Singleton
