#include "engine/data/Json.h"
#include "utility/savedata/DataProfile.h"
#include "utility/savedata/IProfileSerialiser.h"

#include <algorithm>

namespace Norvale::SaveData
{
namespace
{
bool IsBlank(const std::string& text)
{
    return std::all_of(text.begin(), text.end(),
                       [](unsigned char c) { return c == ' ' || (c >= '\t' && c <= '\r'); });
}
} // namespace

bool JsonProfileSerialiser::SerialiseProfile(Engine::OutputStream& output, DataProfile& profile)
{
    const std::string text = GetProfileJSON(profile);
    if (IsBlank(text)) return false;
    output.Write(std::string_view("\xEF\xBB\xBF"));
    output.Write(text);
    output.Close();
    return true;
}

bool JsonProfileSerialiser::DeserialiseProfile(Engine::InputStream& input, DataProfile& profile)
{
    Engine::Bytes bytes = input.ReadToEnd();
    std::string text(bytes.begin(), bytes.end());
    if (text.starts_with("\xEF\xBB\xBF")) text.erase(0, 3);
    // Zero padding of an encrypted layer cannot be told from the text and stays behind it; a JSON
    // text never ends in zero bytes, so they go.
    while (!text.empty() && text.back() == '\0')
        text.pop_back();
    if (IsBlank(text)) return false;
    return DeserialiseFromJSON(text, profile);
}

std::string EngineJsonProfileSerialiser::GetProfileJSON(DataProfile& profile)
{
    return Engine::Json::Detail::Dump(profile.PersistedJson());
}

bool EngineJsonProfileSerialiser::DeserialiseFromJSON(const std::string& text, DataProfile& profile)
{
    profile.ReadPersistedJson(Engine::Json::Detail::ParseText(text));
    return true;
}

} // namespace Norvale::SaveData
