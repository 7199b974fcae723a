#include "sdk/crash/CrashReportHandler.h"

#include "sdk/StandIns.h"
#include "sdk/crash/CrashStandIn.h"

void CrashReportHandler::SetUserMetadata(const std::string& key, const std::string& value)
{
    if (auto* sdks = Sdk::StandIns::For("CrashReportHandler.SetUserMetadata"))
        sdks->crash().SetUserMetadata(key, value);
}

std::string CrashReportHandler::GetUserMetadata(const std::string& key)
{
    auto* sdks = Sdk::StandIns::Current();
    return sdks ? sdks->crash().GetUserMetadata(key) : std::string();
}
