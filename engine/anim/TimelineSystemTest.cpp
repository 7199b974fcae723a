// The timeline step's short ways (a director whose advance only moves its playhead, an animator at
// rest) against advances made in full: the same script played in a world with SetFullAdvances(true)
// and in one without must show the same times, states, events and driven values, frame by frame.
// The scripts play every shipped timeline and animator controller and the asset fuzz inputs.

#include "engine/anim/TimelineSystem.h"

#include "engine/anim/Animator.h"
#include "engine/anim/PlayableDirector.h"
#include "engine/data/Resources.h"
#include "engine/testing/FakeAlphaTarget.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <gtest/gtest.h>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

using namespace Engine;
using Engine::Testing::FakeImage;

namespace
{

std::filesystem::path SourceDir()
{
    const char* source = std::getenv("TOKIS_SOURCE_DIR");
    return source ? std::filesystem::path(source) : std::filesystem::path();
}

std::string ReadText(const std::filesystem::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Every ".asset" of the content's Resources folder and of the asset fuzz corpus (mounted under
// "Resources/Fuzz/"), as content paths.
std::vector<std::string> AssetPaths(const std::filesystem::path& source)
{
    std::vector<std::string> paths;
    const std::filesystem::path content = source / "content";
    for (const auto& entry : std::filesystem::recursive_directory_iterator(content / "Resources"))
        if (entry.is_regular_file() && entry.path().extension() == ".asset")
            paths.push_back(std::filesystem::relative(entry.path(), content).generic_string());
    for (const auto& entry : std::filesystem::directory_iterator(source / "tests/fuzz/asset-corpus"))
        paths.push_back("Resources/Fuzz/" + entry.path().filename().string());
    std::sort(paths.begin(), paths.end());
    return paths;
}

std::string Number(double v)
{
    char text[40];
    std::snprintf(text, sizeof text, "%a", v);
    return text;
}

std::string Values(const GameObject& o)
{
    const Transform& t = o.transform();
    std::string row = Number(t.localPosition.x) + "," + Number(t.localPosition.y) + "," +
                      Number(t.localPosition.z) + " " + Number(t.localScale.x) + "," +
                      Number(t.localScale.y) + "," + Number(t.localScale.z) +
                      (o.activeSelf() ? " on" : " off");
    if (const FakeImage* image = o.GetComponent<FakeImage>()) row += " " + Number(image->alpha);
    return row;
}

// The frames' deltas: mostly even, now and then uneven, long or paused (zero).
double DeltaOf(int frame)
{
    static const double deltas[] = {1.0 / 64, 1.0 / 64, 1.0 / 64, 1.0 / 60, 1.0 / 64, 1.0 / 64, 1.0 / 30,
                                    1.0 / 64, 1.0 / 64, 0.004,    1.0 / 64, 1.0 / 64, 0.35,     1.0 / 64,
                                    1.0 / 64, 0,        1.0 / 64, 1.0 / 64, 0.05};
    return deltas[frame % std::size(deltas)];
}

// Reads what it is given after the frame's timeline step, before the frame's destroys.
class LateReader : public Component
{
public:
    std::function<void()> late;
    void LateUpdate() override
    {
        if (late) late();
    }
};

// A tween that rests at its end value while an exit time and a late event are still ahead.
std::shared_ptr<AnimatorController> SlowExitController()
{
    auto c = std::make_shared<AnimatorController>();
    c->parameters = {{"Go", AnimatorParameterType::Trigger, 0}, {"Stay", AnimatorParameterType::Bool, 0}};
    AnimatorState idle{"Idle", nullptr, {}, {}};
    AnimatorState grow{"Grow", nullptr, {TweenProperty::Scale, {1, 1, 1}, {2, 3, 1}, 0, 1, 0.05}, {}};
    grow.events = {{0.5, "Half"}, {3, "Late"}};
    AnimatorState fade{"Fade", nullptr, {TweenProperty::Alpha, {}, {}, 1, 0.25f, 0.3}, {{1, "Faded"}}};
    AnimatorState move{"Move", nullptr, {TweenProperty::Position, {}, {4, 5, 6}, 0, 1, 0.1}, {}};
    c->states = {idle, grow, fade, move};
    c->transitions = {
        {"Idle", "Grow", {{ConditionKind::Trigger, "Go", 0, true}}, false, 1},
        {"Grow", "Fade", {}, true, 4.5f},
        {"Fade", "Move", {{ConditionKind::BoolEquals, "Stay", 0, false}}, true, 1.2f},
        {"Move", "Idle", {{ConditionKind::Trigger, "Go", 0, true}}, true, 3},
    };
    return c;
}

// One world playing the script; `rows` is everything it showed.
class ScriptRun
{
public:
    // `boundToo`: the directors driving tracks too (they advance in full every frame).
    ScriptRun(bool full, bool boundToo) : boundToo_(boundToo)
    {
        const std::filesystem::path source = SourceDir();
        Resources& resources = world.Service<Resources>();
        resources.SetContentRoot(source / "content");
        auto fuzz = std::make_shared<Resources::MountedFiles>();
        for (const auto& entry : std::filesystem::directory_iterator(source / "tests/fuzz/asset-corpus"))
            (*fuzz)["Resources/Fuzz/" + entry.path().filename().string()] = ReadText(entry.path());
        resources.Mount("fuzz", fuzz);
        TimelineSystem::For(world).SetFullAdvances(full);
        for (const std::string& path : AssetPaths(source))
        {
            Asset* asset = resources.LoadFile(path);
            if (auto* timeline = dynamic_cast<TimelineAsset*>(asset))
                AddDirectors(path, SharedAsset(timeline));
            else if (auto* controller = dynamic_cast<AnimatorController*>(asset))
                AddAnimator(path, SharedAsset(controller));
        }
        AddAnimator("slow exit", SlowExitController());
        // Directors destroy-marked in this frame, read again after the timeline step.
        world.CreateObject("reader")->AddComponent<LateReader>()->late = [this]
        {
            for (const Played* p : marked_)
                rows.push_back(p->id + " marked " + ToString(p->director->state()) + " " +
                               Number(p->director->time()));
        };
    }
    ~ScriptRun() { world.Quit(); }

    void Play(int frames)
    {
        for (int f = 0; f < frames; ++f)
        {
            Poke(f);
            world.Frame(DeltaOf(f));
            Forget();
            Show(f);
        }
    }

    World world;
    std::vector<std::string> rows;
    std::size_t directorCount = 0;
    std::size_t animatorCount = 0;

private:
    struct Played
    {
        std::string id;
        PlayableDirector* director;
        std::vector<GameObject*> targets;
        Handle<PlayableDirector> handle; // to tell, after the frame, that it went
    };
    struct Animated
    {
        std::string id;
        Animator* animator;
    };

    // Each timeline in each wrap mode, once driving nothing (markers only) and once with every
    // track bound to a target of its own.
    void AddDirectors(const std::string& path, const std::shared_ptr<TimelineAsset>& timeline)
    {
        for (WrapMode mode : {WrapMode::None, WrapMode::Hold, WrapMode::Loop})
            for (bool bound : {false, true})
            {
                if (bound && !boundToo_) continue;
                const std::string id =
                    path + " " + std::to_string(static_cast<int>(mode)) + (bound ? " bound" : "");
                auto* d = world.CreateObject(id)->AddComponent<PlayableDirector>();
                d->wrapMode = mode;
                try
                {
                    d->SetAsset(timeline);
                }
                catch (const TimelineError&)
                {
                    continue; // a fuzz input that cannot play
                }
                Played played{id, d, {}, d};
                if (bound)
                    for (const TimelineTrack& track : timeline->tracks)
                    {
                        GameObject* target = world.CreateObject(id + " " + track.name);
                        target->AddComponent<FakeImage>();
                        d->Bind(track.name, target);
                        played.targets.push_back(target);
                    }
                // Every handler may read, move or destroy another director, before or after this
                // one in the walk; every third signal also moves this one's playhead back.
                d->OnStopped.Add(
                    [this, id](PlayableDirector* s)
                    {
                        rows.push_back(id + " stopped at " + Number(s->time()));
                        Meddle(id);
                    });
                d->OnCaption.Add(
                    [this, id](const Caption& c)
                    {
                        rows.push_back(id + " caption " + c.key + c.text);
                        Meddle(id);
                    });
                d->OnAudioCue.Add(
                    [this, id](const AudioCue& a)
                    {
                        rows.push_back(id + " audio " + a.clip);
                        Meddle(id);
                    });
                for (const TimelineSignal& s : timeline->signals)
                    d->BindSignal(s.name,
                                  [this, id, d, name = s.name]
                                  {
                                      rows.push_back(id + " signal " + name);
                                      if (Meddle(id) % 3 == 0) d->SetTime(d->time() / 2);
                                  });
                d->Play();
                played_.push_back(std::move(played));
                ++directorCount;
            }
    }

    void AddAnimator(const std::string& path, std::shared_ptr<const AnimatorController> controller)
    {
        GameObject* o = world.CreateObject(path);
        o->AddComponent<FakeImage>();
        o->AddComponent<PlayableDirector>();
        auto* a = o->AddComponent<Animator>();
        try
        {
            a->SetController(controller);
        }
        catch (const AnimatorError&)
        {
            return;
        }
        a->OnAnimationEvent.Add([this, path](const std::string& name)
                                { rows.push_back(path + " event " + name); });
        animated_.push_back({path, a});
        ++animatorCount;
    }

    long Meddle(const std::string& id)
    {
        const long n = ++handled_;
        Played* other = Other(n);
        if (!other) return n;
        if (n % 4 == 1) rows.push_back(id + " reads " + other->id + " " + Number(other->director->time()));
        if (n % 8 == 2) other->director->SetTime(other->director->time());
        if (n % 64 == 7) Mark(other);
        return n;
    }

    // A director picked by `n`; null when it is marked.
    Played* Other(long n)
    {
        if (played_.empty()) return nullptr;
        Played* p = &played_[static_cast<std::size_t>(n * 7919) % played_.size()];
        return p->director->IsAlive() ? p : nullptr;
    }

    void Mark(Played* p)
    {
        rows.push_back(p->id + " destroyed at " + Number(p->director->time()));
        world.Destroy(&p->director->gameObject());
        marked_.push_back(p);
    }

    // The directors destroyed in the frame gone with it.
    void Forget()
    {
        marked_.clear();
        std::erase_if(played_, [](const Played& p) { return !p.handle.Alive(); });
    }

    // Outside changes between frames: the director scripts pause, resume, move and replay; the
    // animators' parameters are set in turn and what they drive is overwritten now and then.
    void Poke(int frame)
    {
        for (std::size_t i = 0; i < played_.size(); ++i)
        {
            PlayableDirector* d = played_[i].director;
            const int local = (frame + static_cast<int>(i)) % 97;
            if (local == 30) d->Pause();
            if (local == 33 || d->state() == PlayState::Stopped) d->Play();
            if (local == 60) d->SetTime(d->duration() / 3);
            if (local == 80) d->Stop();
        }
        // Now and then one is destroyed between frames.
        if (frame % 7 == 3)
            if (Played* p = Other(frame * 13 + 1)) Mark(p);
        for (std::size_t i = 0; i < animated_.size(); ++i)
        {
            Animator* a = animated_[i].animator;
            if (frame % 11 == 3)
            {
                // Another writer of what the tweens drive: each advance shows its own value again.
                a->gameObject().transform().localPosition = {7, 7, 7};
                a->gameObject().transform().localScale = {7, 7, 7};
                a->GetComponent<FakeImage>()->alpha = 7;
            }
            const auto& parameters = a->controller()->parameters;
            if (parameters.empty() || frame % 23 != 5) continue;
            const AnimatorParameter& p = parameters[static_cast<std::size_t>(frame / 23) % parameters.size()];
            switch (p.type)
            {
            case AnimatorParameterType::Trigger:
                a->SetTrigger(p.name);
                break;
            case AnimatorParameterType::Bool:
                a->SetBool(p.name, !a->GetBool(p.name));
                break;
            case AnimatorParameterType::Float:
                a->SetFloat(p.name, a->GetFloat(p.name) + 0.75f);
                break;
            case AnimatorParameterType::Int:
                a->SetInteger(p.name, a->GetInteger(p.name) + 1);
                break;
            }
        }
    }

    void Show(int frame)
    {
        const std::string at = std::to_string(frame) + " ";
        for (const Played& p : played_)
        {
            const Caption* caption = p.director->CurrentCaption();
            std::string row = at + p.id + " " + ToString(p.director->state()) + " " +
                              Number(p.director->time()) +
                              (caption ? " showing " + caption->key + caption->text : "");
            for (const GameObject* target : p.targets)
                row += " | " + Values(*target);
            rows.push_back(std::move(row));
        }
        for (const Animated& a : animated_)
            rows.push_back(at + a.id + " " + std::string(a.animator->currentState()) + " " +
                           Number(a.animator->stateTime()) + " " + Number(a.animator->normalizedTime()) +
                           " " + Values(a.animator->gameObject()));
    }

    std::vector<Played> played_;
    std::vector<Played*> marked_;
    std::vector<Animated> animated_;
    long handled_ = 0;
    bool boundToo_;
};

TEST(TimelineSystem, ShortAdvancesShowWhatFullAdvancesShow)
{
    ASSERT_FALSE(SourceDir().empty()) << "ctest sets TOKIS_SOURCE_DIR";
    // With directors driving tracks every step has full advances early in the walk; without them
    // most steps have none, and the quiet advances and destroys between frames stand alone.
    for (bool boundToo : {true, false})
    {
        SCOPED_TRACE(boundToo ? "bound directors too" : "marker-only directors");
        ScriptRun quick(false, boundToo);
        ScriptRun full(true, boundToo);
        // Shipped timelines in three modes (twice each with the bound ones); the three controllers
        // and the fuzz inputs.
        ASSERT_GT(quick.directorCount, (boundToo ? 6 : 3) * 80u);
        ASSERT_GE(quick.animatorCount, 4u);
        ASSERT_EQ(quick.directorCount, full.directorCount);
        ASSERT_EQ(quick.animatorCount, full.animatorCount);
        quick.Play(700);
        full.Play(700);
        ASSERT_EQ(quick.rows.size(), full.rows.size());
        for (std::size_t i = 0; i < quick.rows.size(); ++i)
            ASSERT_EQ(quick.rows[i], full.rows[i]) << "row " << i;
    }
}

} // namespace
