#pragma once
// Writes "v<major>.<minor>", a line feed and the build id into the label on its own object when it
// starts; without a label it does nothing.

#include "engine/core/Component.h"

class VersionNumber_Display : public Engine::Component
{
public:
    void Start() override;
};
