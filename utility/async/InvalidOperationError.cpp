/*
 * Turns exception objects into the text a failure carries, and puts a real error in the place of a
 * null one.
 */
#include "utility/async/InvalidOperationError.h"

#include "engine/core/ComponentType.h"

#include <exception>
#include <typeinfo>

namespace Norvale::Utility
{

std::string DescribeError(const std::exception_ptr& error)
{
    if (!error) return "Unknown error";
    try
    {
        // An exception_ptr gives no direct access to its object, so it is thrown again and sorted
        // by the catch clauses.
        std::rethrow_exception(error);
    }
    catch (const std::exception& e)
    {
        // typeid on the reference names the type actually thrown, not std::exception.
        return Engine::DemangledName(typeid(e)) + ": " + e.what();
    }
    catch (...)
    {
        return "Unknown error: an exception of a type that is not a std::exception";
    }
}

std::exception_ptr OrMissingError(std::exception_ptr error)
{
    if (error) return error;
    return std::make_exception_ptr(std::invalid_argument("An operation was failed with a null error object"));
}

} // namespace Norvale::Utility
