#pragma once
// The DeltaDNA SDK's configuration, a settings asset ("DeltaDNA.Configuration", loaded from the
// resources at "ddna_configuration"). Only the environment key is read: 0 development, 1 live.

#include "engine/data/SettingsAsset.h"

namespace DeltaDNA
{

class Configuration : public Engine::SettingsAsset
{
public:
    int environmentKey = 0;

    template <class V> void Fields(V& v) { v("environmentKey", environmentKey); }
};

} // namespace DeltaDNA
