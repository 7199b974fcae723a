#pragma once
// The authored tree of the game's content: acts of chapters of parts. Read-only at run time but
// for the run-time members the progression manager's indexing fills in.

#include "engine/data/SettingsAsset.h"
#include "game/progression/ActProgressionData.h"

#include <string>
#include <vector>

namespace Progression
{

class ProgressionData : public Engine::SettingsAsset
{
public:
    std::vector<ActProgressionData> acts;
    std::string buttonTemplate; // template paths, instanced by level selection
    std::string lockedActTemplate;
    std::string contentVersion;

    std::vector<ActProgressionData>& Acts() { return acts; }

    template <class V> void Fields(V& v)
    {
        v("acts", acts);
        v("buttonTemplate", buttonTemplate);
        v("lockedActTemplate", lockedActTemplate);
        v("contentVersion", contentVersion);
    }
};

} // namespace Progression
