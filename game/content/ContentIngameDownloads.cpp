/*
 * Turns the current part's act index into the next act's number and hands it to the content
 * manager, which itself turns down an act already fetched or a request made during another
 * download.
 */
#include "game/content/ContentIngameDownloads.h"

#include "engine/core/Log.h"
#include "engine/data/ComponentRegistry.h"
#include "game/content/ContentManager.h"
#include "game/progression/ProgressionData.h"
#include "game/progression/ProgressionManager.h"

namespace Backend
{

void ContentIngameDownloads::Start()
{
    Progression::ProgressionManager* progression = progressionManager.Get();
    ContentManager* content = contentManager.Get();
    if (!progression || !content || !progression->progressionData.Get())
    {
        Engine::Log::Error("ContentIngameDownloads on '{0}': the progression or content manager is gone",
                           gameObject().name());
        return;
    }
    int actIndex = progression->CurrentActIndex();
    if (actIndex < 0) return;   // the current part is in no act: there is no next one to fetch
    int nextAct = actIndex + 2; // act numbers count from 1
    // With three acts, index 1 gives act 3, which exists; index 2 gives act 4, so nothing is asked
    // for.
    if (static_cast<int>(progression->progressionData.Get()->acts.size()) >= nextAct)
        content->ForceActDataDownload(nextAct);
}

} // namespace Backend

TOKIS_COMPONENT(Backend::ContentIngameDownloads, "Backend.ContentIngameDownloads", 0);
