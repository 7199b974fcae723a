#pragma once

#include "engine/core/Math.h"
#include "game/progression/PartProgressionData.h"

#include <string>
#include <vector>

namespace Progression
{

struct ChapterData
{
    std::string chapterName;
    std::vector<PartProgressionData> parts;
    Engine::Color progressBarChapterColor;

    const std::string& ChapterName() const { return chapterName; }
    std::vector<PartProgressionData>& Parts() { return parts; }
    Engine::Color ProgressBarChapterColor() const { return progressBarChapterColor; }

    // The part with that id text; logs a warning and throws std::out_of_range when there is none.
    PartProgressionData& GetPart(const std::string& partId);
    // The chapter's name when one of its parts has that id; throws std::out_of_range otherwise.
    const std::string& ContainsPart(const std::string& partId) const;

    template <class V> void Fields(V& v)
    {
        v("chapterName", chapterName);
        v("parts", parts);
        v("progressBarChapterColor", progressBarChapterColor);
    }
};

} // namespace Progression
