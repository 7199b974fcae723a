/*
 * Finds an act's chapters by exact name with a linear search, treating an unknown name as an
 * error.
 */
#include "game/progression/ActProgressionData.h"

#include "engine/core/Log.h"

#include <algorithm>
#include <stdexcept>

namespace Progression
{

ChapterData& ActProgressionData::GetChapter(const std::string& chapterName)
{
    // The throw below is caught in this same function, only to log it before it goes on to the
    // caller.
    try
    {
        auto it = std::find_if(chapters.begin(), chapters.end(),
                               [&](const auto& c) { return c.chapterName == chapterName; });
        if (it == chapters.end())
            throw std::out_of_range("no chapter '" + chapterName + "' in act '" + actName + "'");
        // Refers into the chapters vector, so adding or removing chapters can invalidate it.
        return *it;
    }
    catch (const std::out_of_range& e)
    {
        Engine::Log::Warning("The chapter is not in the act: {0}", e.what());
        throw;
    }
}

bool ActProgressionData::ContainsChapter(const std::string& chapterName) const
{
    // Unlike GetChapter, this throws without logging.
    if (std::none_of(chapters.begin(), chapters.end(),
                     [&](const auto& c) { return c.chapterName == chapterName; }))
        throw std::out_of_range("no chapter '" + chapterName + "' in act '" + actName + "'");
    return true;
}

} // namespace Progression
