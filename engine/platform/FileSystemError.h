#pragma once
// The file system's errors. A missing file and a missing folder are their own two kinds, so callers
// can tell "nothing saved yet" from a real failure; every other failure is a plain FileSystemError.

#include <stdexcept>

namespace Engine
{

class FileSystemError : public std::runtime_error
{
public:
    using std::runtime_error::runtime_error;
};

class FileNotFoundError : public FileSystemError
{
public:
    using FileSystemError::FileSystemError;
};

class DirectoryNotFoundError : public FileSystemError
{
public:
    using FileSystemError::FileSystemError;
};

} // namespace Engine
