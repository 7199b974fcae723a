/*
 * Writes the current part's chapter name on a banner and plays the banner's timed showing as a
 * routine. The name is read once, in Start, so the current part must be set before then.
 * PlayTitleSequence calls a given callback even when the routine cannot start.
 */
#include "game/screens/ChapterTitle.h"

#include "engine/core/Log.h"
#include "engine/data/ComponentRegistry.h"
#include "game/progression/ChapterData.h"
#include "game/progression/ProgressionManager.h"

namespace GameUI
{

void ChapterTitle::Start()
{
    Progression::ProgressionManager* progression = progressionManager.Get();
    const Progression::PartProgressionData* part = progression ? progression->CurrentPartData() : nullptr;
    if (!part || !part->myChapter)
    {
        Engine::Log::Error("The chapter title on '{0}' finds no current part with a chapter to name",
                           gameObject().name());
        return;
    }
    if (Engine::Text* text = titleText.Get())
        text->SetText("- " + part->myChapter->chapterName + " -");
    else
        Engine::Log::Error("The chapter title on '{0}' has no text label", gameObject().name());
}

void ChapterTitle::PlayTitleSequence(std::function<void()> onCompleted)
{
    // The callback is copied into the routine, so this function still has its own to call if the
    // start fails.
    Engine::RoutineHandle started = StartRoutine(TitleSequence(onCompleted));
    if (!started)
    {
        // The routine could not run (the card is inactive; already logged): the caller must
        // not wait for a callback that never comes.
        Engine::Log::Warning("The chapter title on '{0}' is not shown; play goes on", gameObject().name());
        if (onCompleted) onCompleted();
    }
}

// Takes the callback by value: the routine outlives the call that started it and must own what it
// runs later.
Engine::Routine ChapterTitle::TitleSequence(std::function<void()> onCompleted)
{
    Show();
    co_await Engine::WaitSeconds(titleFadeDelay);
    Hide();
    // Runs after Hide, so the callback finds the banner already down.
    if (onCompleted) onCompleted();
}

void ChapterTitle::Show()
{
    // A missing banner is logged but does not end the sequence; the callback still comes after the
    // delay.
    if (Engine::GameObject* banner = title.Get())
        banner->SetActive(true);
    else
        Engine::Log::Error("The chapter title on '{0}' has no banner to show", gameObject().name());
}

void ChapterTitle::Hide()
{
    if (Engine::GameObject* banner = title.Get()) banner->SetActive(false);
}

} // namespace GameUI

TOKIS_COMPONENT(GameUI::ChapterTitle, "GameUI.ChapterTitle", 0);
