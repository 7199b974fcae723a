#include "app/tokis/RoadPlayer.h"

#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/ui/Button.h"
#include "game/core/GameSceneManager.h"
#include "game/gameplay/LevelManager.h"
#include "game/progression/ProgressionManager.h"
#include "game/screens/LoadCurrentPartButton.h"
#include "game/screens/NoInternetPopup.h"

namespace
{
// A click as the event system gives one: only while the button can be pressed.
bool Click(Engine::Button* button)
{
    if (!button || !button->interactable()) return false;
    button->onClick.Raise();
    return true;
}
} // namespace

void RoadPlayer::Tick(Engine::World& world)
{
    // The pop-up is the headless player's to dismiss; nothing goes on behind it.
    if (popup_.Get(world)) return;
    GameUI::GameSceneManager* scenes = scenes_.Get(world);
    if (scenes && scenes->PartLoadInFlight()) return;
    PressPlay(world);
    GoOnAfterEnd(world);
}

void RoadPlayer::PressPlay(Engine::World& world)
{
    GameUI::LoadCurrentPartButton* play = play_.Get(world);
    if (!play) return;
    Engine::Button* button = play->button;
    if (!button || pressedPlay_.Get() == button) return; // pressed once per menu shown
    if (button->onClick.Empty()) return;                 // the button takes clicks once it has started
    pressedPlay_ = Engine::Handle<Engine::Button>(button);
    Engine::Log::Info("tokis: presses play on the main menu");
    if (Click(button)) ++partsLoaded_;
}

void RoadPlayer::GoOnAfterEnd(Engine::World& world)
{
    Gameplay::LevelManager* level = level_.Get(world);
    if (!level || level->LevelState() != Gameplay::LevelState::Engame || endedLevel_.Get() == level)
    {
        if (!level || level->LevelState() != Gameplay::LevelState::Engame) endedAt_ = -1;
        return;
    }
    double now = world.clock().unscaledTime();
    if (endedAt_ < 0) endedAt_ = now;
    if (now - endedAt_ < kEndPauseSeconds) return;
    endedLevel_ = Engine::Handle<Gameplay::LevelManager>(level); // once per ended part scene
    endedAt_ = -1;
    LoadCurrentPart(world, level->PlayerWon() ? "goes on to the next part" : "restarts the part");
}

void RoadPlayer::LoadCurrentPart(Engine::World& world, const char* why)
{
    auto* scenes = world.FindFirstActive<GameUI::GameSceneManager>();
    auto* progression = world.FindFirstActive<Progression::ProgressionManager>();
    if (!scenes || !progression)
    {
        Engine::Log::Error("tokis: no scene or progression manager; the road stops here");
        return;
    }
    // A win has made the next part current; a loss left the played one current.
    int part = progression->CurrentPartIndex();
    Engine::Log::Info("tokis: {0} (part index {1})", why, part);
    scenes->LoadPart(progression->GetPartData(part), 0);
    ++partsLoaded_;
}
