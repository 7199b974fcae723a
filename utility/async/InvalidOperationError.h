#pragma once
// The error a failed async result's task carries when it failed by text.

#include <exception>
#include <stdexcept>
#include <string>

namespace Norvale::Utility
{

class InvalidOperationError : public std::logic_error
{
public:
    using std::logic_error::logic_error;
};

// "<type>: <message>", the text a failure by error object carries.
std::string DescribeError(const std::exception_ptr& error);
// The error itself, or an std::invalid_argument saying that none was given.
std::exception_ptr OrMissingError(std::exception_ptr error);

} // namespace Norvale::Utility
