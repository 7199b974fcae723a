#pragma once
// The acts' download statuses, stored as JSON under "ASD": position i holds act number i + 1.

#include "game/content/ContentActStatus.h"

#include <vector>

namespace Progression
{
class ProgressionData;
}

namespace Backend
{

struct ContentSaveData
{
    static constexpr const char* kSaveKey = "ASD";

    std::vector<ContentActStatus> actsSaveData;

    template <class V> void Fields(V& v) { v("actsSaveData", actsSaveData); }

    // Off the list: an error is logged and a not-downloaded status (not added) is returned.
    ContentActStatus GetActStatus(int actId) const;
    // Off the list: an error is logged and nothing changes.
    void SetActScenesDownloaded(int actId);
    // Appends not-downloaded statuses until there is one per act of `data`; never shortens.
    void UpdateProgressionData(const Progression::ProgressionData& data);
};

} // namespace Backend
