#pragma once
// Type names for the singletons' log lines: the full name as authored data writes it
// ("Norvale.Ads.AdManager") and the short name without its namespace ("AdManager").

#include <string>
#include <typeinfo>

namespace Norvale::Singleton
{

std::string FullTypeName(const std::type_info& type);
std::string ShortTypeName(const std::type_info& type);

} // namespace Norvale::Singleton
