#pragma once

#include <string>
#include <vector>

namespace Progression
{

struct AirportSaveData
{
    std::vector<std::string> equipedObjectsIds; // in the order equipped, each at most once
    std::string equipedColorId = "none";
    friend bool operator==(const AirportSaveData&, const AirportSaveData&) = default;

    template <class V> void Fields(V& v)
    {
        v("equipedObjectsIds", equipedObjectsIds);
        v("equipedColorId", equipedColorId);
    }
};

} // namespace Progression
