/*
 * Hands both tree conversions to the engine's JSON routines, so the typed operations inherited
 * from the interface share their format.
 */
#include "utility/data/EngineJsonProcessor.h"

namespace Norvale::Utility
{

std::string EngineJsonProcessor::SerialiseTree(const nlohmann::ordered_json& tree)
{
    return Engine::Json::Detail::Dump(tree);
}

nlohmann::ordered_json EngineJsonProcessor::ParseTree(std::string_view json)
{
    return Engine::Json::Detail::ParseText(json);
}

} // namespace Norvale::Utility
