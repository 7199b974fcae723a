#pragma once
// Content rules of the progression asset: every part has its own id, and each part's scene name
// is the one the content manager loads it by, "SC_Act{a}_Part{n}" for its act a and its number n
// over all acts, both from 1.

#include "engine/data/ContentChecker.h"

namespace Progression
{

void AddProgressionChecks(Engine::ContentChecker& checker);

} // namespace Progression
