#pragma once

namespace Norvale::Utility
{

// The player's tracking answer, stored as its integer. A stored value outside these passes through
// unchanged; only Authorized counts as consent.
enum class ConsentState : int
{
    Unknown = 0,
    Restricted = 1,
    Denied = 2,
    Authorized = 3
};

} // namespace Norvale::Utility
