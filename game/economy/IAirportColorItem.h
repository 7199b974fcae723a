#pragma once

#include "game/economy/IStoreItem.h"

#include <memory>

namespace Engine
{
class PostProcessProfile;
}

namespace Economy
{

class IAirportColorItem : public virtual IStoreItem
{
public:
    // The profile the airport's volume shows for this colour; null when unset.
    virtual std::shared_ptr<Engine::PostProcessProfile> VolumeProfile() const = 0;
};

} // namespace Economy
