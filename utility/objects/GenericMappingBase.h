#pragma once

namespace Norvale::Objects
{

// The common base of every key/value row.
class GenericMappingBase
{
public:
    virtual ~GenericMappingBase() = default;
};

} // namespace Norvale::Objects
