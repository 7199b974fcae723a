#pragma once
// Raised by the save-file functions when a profile serialiser refuses its work.

#include <stdexcept>
#include <string>

namespace Norvale::SaveData
{

class ProfileSerialiserException : public std::runtime_error
{
public:
    ProfileSerialiserException() : std::runtime_error("ProfileSerialiserException") {}
    explicit ProfileSerialiserException(const std::string& message) : std::runtime_error(message) {}
};

} // namespace Norvale::SaveData
