/*
 * Builds records tied to a requester and looks up a callback by event kind, leaving the choice of
 * member to MemberFor.
 */
#include "ads/core/AdCallbackEvents.h"

namespace Norvale::Ads
{

const AdCallbackEvents AdCallbackEvents::Empty{};

AdCallbackEvents AdCallbackEvents::HeldBy(Engine::HandleTarget* requester)
{
    AdCallbackEvents callbacks;
    callbacks.requester = Engine::Handle<Engine::HandleTarget>(requester);
    return callbacks;
}

const AdEventDel& AdCallbackEvents::For(AdEventType type) const
{
    return MemberFor(*this, type);
}

} // namespace Norvale::Ads
