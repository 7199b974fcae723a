#pragma once
// What a faulted Firebase task holds.

#include <stdexcept>

namespace Firebase
{

class FirebaseException : public std::runtime_error
{
public:
    using std::runtime_error::runtime_error;
};

} // namespace Firebase
