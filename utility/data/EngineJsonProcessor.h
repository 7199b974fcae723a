#pragma once
// IJSONProcessor over the engine's field-name serialiser: compact text, fields in declaration order.

#include "utility/data/IJSONProcessor.h"

namespace Norvale::Utility
{

class EngineJsonProcessor : public IJSONProcessor
{
public:
    std::string SerialiseTree(const nlohmann::ordered_json& tree) override;
    nlohmann::ordered_json ParseTree(std::string_view json) override;
};

} // namespace Norvale::Utility
