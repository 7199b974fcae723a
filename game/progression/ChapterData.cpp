/*
 * Finds a chapter's parts by the text of their id, throwing when none matches.
 */
#include "game/progression/ChapterData.h"

#include "engine/core/Log.h"

#include <algorithm>
#include <stdexcept>

namespace Progression
{

PartProgressionData& ChapterData::GetPart(const std::string& partId)
{
    try
    {
        // PartId() builds lowercase text and the comparison is exact, so an id written with
        // uppercase digits finds nothing here, though Guid128::Parse accepts it.
        auto it =
            std::find_if(parts.begin(), parts.end(), [&](const auto& p) { return p.PartId() == partId; });
        if (it == parts.end())
            throw std::out_of_range("no part with id " + partId + " in chapter '" + chapterName + "'");
        return *it;
    }
    catch (const std::out_of_range& e)
    {
        Engine::Log::Warning("The part is not in the chapter: {0}", e.what());
        throw;
    }
}

// Throws without a log line; GetPart logs first.
const std::string& ChapterData::ContainsPart(const std::string& partId) const
{
    if (std::none_of(parts.begin(), parts.end(), [&](const auto& p) { return p.PartId() == partId; }))
        throw std::out_of_range("no part with id " + partId + " in chapter '" + chapterName + "'");
    return chapterName;
}

} // namespace Progression
