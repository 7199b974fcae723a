/*
 * Looks up and marks download statuses by act number, and grows the list to cover the
 * progression's acts. Numbers count from 1 and positions from 0, so the range is tested before 1
 * is subtracted.
 */
#include "game/content/ContentSaveData.h"

#include "engine/core/Log.h"
#include "game/progression/ProgressionData.h"

namespace Backend
{

ContentActStatus ContentSaveData::GetActStatus(int actId) const
{
    if (actId >= 1 && static_cast<std::size_t>(actId) <= actsSaveData.size())
        return actsSaveData[static_cast<std::size_t>(actId - 1)];
    Engine::Log::Error("Requesting unexistent act status: Act{0}", actId);
    return ContentActStatus(actId);
}

void ContentSaveData::SetActScenesDownloaded(int actId)
{
    if (actId >= 1 && static_cast<std::size_t>(actId) <= actsSaveData.size())
    {
        actsSaveData[static_cast<std::size_t>(actId - 1)].scenesDownloaded = true;
        return;
    }
    Engine::Log::Error("Trying to write unexistent act status: Act{0}", actId);
}

void ContentSaveData::UpdateProgressionData(const Progression::ProgressionData& data)
{
    // With 1 status and 3 acts, the sizes 1 and 2 yield the act numbers 2 and 3.
    while (actsSaveData.size() < data.acts.size())
        actsSaveData.emplace_back(static_cast<int>(actsSaveData.size()) + 1);
}

} // namespace Backend
