#pragma once
// Thrown by a local store whose read or write failed after it was opened, so that a lost write is
// never taken for a saved one.

#include <stdexcept>

namespace Engine
{

class LocalStoreError : public std::runtime_error
{
public:
    using std::runtime_error::runtime_error;
};

} // namespace Engine
