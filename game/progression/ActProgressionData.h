#pragma once

#include "game/progression/ChapterData.h"

#include <string>
#include <vector>

namespace Progression
{

struct ActProgressionData
{
    std::vector<ChapterData> chapters;
    std::string actBackgroundImage; // sprite names
    std::string actBackgroundImageBlocked;
    std::string actTitleSprite;
    std::string actName;
    bool isActCompleted = false; // run time

    std::vector<ChapterData>& Chapters() { return chapters; }
    const std::string& ActBackgroundImage() const { return actBackgroundImage; }
    const std::string& ActBackgroundImageBlocked() const { return actBackgroundImageBlocked; }
    const std::string& ActTitleSprite() const { return actTitleSprite; }
    const std::string& ActName() const { return actName; }
    bool IsActCompleted() const { return isActCompleted; }
    void ActProgress() { isActCompleted = true; }

    // The chapter of that name; logs a warning and throws std::out_of_range when there is none.
    ChapterData& GetChapter(const std::string& chapterName);
    // True when a chapter has that name; throws std::out_of_range otherwise (it never answers false).
    bool ContainsChapter(const std::string& chapterName) const;

    template <class V> void Fields(V& v)
    {
        v("chapters", chapters);
        v("actBackgroundImage", actBackgroundImage);
        v("actBackgroundImageBlocked", actBackgroundImageBlocked);
        v("actTitleSprite", actTitleSprite);
        v("actName", actName);
    }
};

} // namespace Progression
