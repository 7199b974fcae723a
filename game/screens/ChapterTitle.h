#pragma once
// The chapter title card of a part scene: a banner with "- <chapter name> -" shown for a few
// seconds when a chapter's first part begins.

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Handle.h"
#include "engine/core/Routine.h"
#include "engine/ui/Text.h"

#include <functional>

namespace Progression
{
class ProgressionManager;
}

namespace GameUI
{

class ChapterTitle : public Engine::Component
{
public:
    Engine::Handle<Progression::ProgressionManager> progressionManager;
    Engine::Handle<Engine::GameObject> title; // the banner, shown and hidden
    Engine::Handle<Engine::Text> titleText;
    float titleFadeDelay = 3; // seconds of scaled game time the banner stays up

    template <class V> void Fields(V& v)
    {
        v("title", title);
        v("titleText", titleText);
        v("titleFadeDelay", titleFadeDelay);
    }
    template <class I> void InjectFields(I& in) { in.Required("progressionManager", progressionManager); }

    // Names the current part's chapter on the banner.
    void Start() override;
    // Shows the banner for titleFadeDelay seconds, hides it, then calls onCompleted (when given).
    void PlayTitleSequence(std::function<void()> onCompleted);

private:
    Engine::Routine TitleSequence(std::function<void()> onCompleted);
    void Show();
    void Hide();
};

} // namespace GameUI
