#include "engine/anim/TimelineSystem.h"

#include "engine/anim/Animator.h"
#include "engine/anim/PlayableDirector.h"

#include <algorithm>

namespace Engine
{

TimelineSystem::TimelineSystem(World& world) : world_(world)
{
    world_.AddSystem(this);
}

TimelineSystem::~TimelineSystem()
{
    // Components still registered (freed after the services, or never woken) must not call back.
    for (PlayableDirector* d : directors_)
        if (d) d->system_ = nullptr;
    for (Animator* a : animators_)
        if (a) a->system_ = nullptr;
    world_.RemoveSystem(this);
}

TimelineSystem& TimelineSystem::For(World& world)
{
    return world.Service<TimelineSystem>();
}

void TimelineSystem::SetFullAdvances(bool on)
{
    fullAdvances_ = on;
    for (PlayableDirector* d : directors_)
        if (d) d->Settle();
    for (Animator* a : animators_)
        if (a) a->Settle();
}

void TimelineSystem::Register(PlayableDirector* director)
{
    director->systemSlot_ = directors_.size();
    director->systemOrder_ = ++nextOrder_;
    directors_.push_back(director);
    if (director->state_ == PlayState::Playing) PlayingChanged(director, true);
}

void TimelineSystem::Unregister(PlayableDirector* director)
{
    directors_[director->systemSlot_] = nullptr;
    ++directorHoles_;
    RemovePlaying(director);
    if (inStep_)
        std::replace(stepPlaying_.begin(), stepPlaying_.end(), director,
                     static_cast<PlayableDirector*>(nullptr));
}

void TimelineSystem::PlayingChanged(PlayableDirector* director, bool playing)
{
    if (!playing)
    {
        RemovePlaying(director);
        return;
    }
    auto at = std::upper_bound(playing_.begin(), playing_.end(), director->systemOrder_,
                               [](std::uint64_t order, const PlayableDirector* d)
                               { return order < d->systemOrder_; });
    if (at != playing_.begin() && *(at - 1) == director) return;
    playing_.insert(at, director);
}

void TimelineSystem::RemovePlaying(PlayableDirector* director)
{
    auto at = std::find(playing_.begin(), playing_.end(), director);
    if (at != playing_.end()) playing_.erase(at);
}

void TimelineSystem::Register(Animator* animator)
{
    animator->systemSlot_ = animators_.size();
    animator->systemOrder_ = ++nextOrder_;
    animators_.push_back(animator);
}

void TimelineSystem::Unregister(Animator* animator)
{
    animators_[animator->systemSlot_] = nullptr;
    ++animatorHoles_;
    EnabledChanged(animator, false);
}

void TimelineSystem::EnabledChanged(Animator* animator, bool enabled)
{
    if (animator->listedEnabled_ == enabled) return;
    animator->listedEnabled_ = enabled;
    ++enabledVersion_;
    auto at =
        std::lower_bound(enabledAnimators_.begin(), enabledAnimators_.end(), animator->systemOrder_,
                         [](const Animator* a, std::uint64_t order) { return a->systemOrder_ < order; });
    if (enabled)
        enabledAnimators_.insert(at, animator);
    else
        enabledAnimators_.erase(at);
}

void TimelineSystem::Compact()
{
    if (directorHoles_ > 0)
    {
        std::erase(directors_, nullptr);
        for (std::size_t i = 0; i < directors_.size(); ++i)
            directors_[i]->systemSlot_ = i;
        directorHoles_ = 0;
    }
    if (animatorHoles_ > 0)
    {
        std::erase(animators_, nullptr);
        for (std::size_t i = 0; i < animators_.size(); ++i)
            animators_[i]->systemSlot_ = i;
        animatorHoles_ = 0;
    }
}

void TimelineSystem::AdvanceDirector(PlayableDirector* d, double delta)
{
    // Playing implies active and enabled: a director plays only between its OnEnable and
    // OnDisable. A destroy mark comes before the OnDisable, so it is tested.
    if (d->state_ == PlayState::Playing && d->playStep_ != step_ && d->IsAlive() && !d->AdvanceQuietly(delta))
        world_.Guard("timeline advance", d, [d, delta] { d->Advance(delta); });
}

void TimelineSystem::AdvanceDirectors(double delta)
{
    // Handlers may change the playing list: the step walks a copy.
    stepPlaying_.assign(playing_.begin(), playing_.end());
    for (std::size_t i = 0; i < stepPlaying_.size(); ++i)
        if (PlayableDirector* d = stepPlaying_[i]) AdvanceDirector(d, delta);
    stepPlaying_.clear();
}

std::size_t TimelineSystem::AnimatorAfter(std::uint64_t order) const
{
    return static_cast<std::size_t>(
        std::upper_bound(enabledAnimators_.begin(), enabledAnimators_.end(), order,
                         [](std::uint64_t o, const Animator* x) { return o < x->systemOrder_; }) -
        enabledAnimators_.begin());
}

void TimelineSystem::OnTimelines()
{
    if (directorHoles_ + animatorHoles_ > 0) Compact();
    const double delta = world_.clock().deltaTime();
    if (!(delta > 0)) return;
    ++step_;
    const std::size_t playing = playing_.size();
    if (playing == 0 && enabledAnimators_.empty()) return;
    inStep_ = true;
    // Those playing when the step began; one played during the step carries this step's stamp.
    // A single one is read before its handlers run and the list is not read after them, so it
    // needs no copy.
    if (playing == 1)
        AdvanceDirector(playing_.front(), delta);
    else if (playing > 1)
        AdvanceDirectors(delta);
    // The animators registered when their walk began, in registration order, each as it stands
    // when the walk reaches it: one enabled by an earlier handler is advanced, one disabled or
    // destroy-marked is not. Between its activation and its OnEnable an animator cannot be
    // reached here (both happen inside one call of a handler), so the enabled list holds every
    // active-and-enabled one.
    const std::uint64_t lastOrder = nextOrder_;
    const std::uint64_t version = enabledVersion_;
    for (std::size_t i = 0; i < enabledAnimators_.size(); ++i)
    {
        Animator* a = enabledAnimators_[i];
        const std::uint64_t order = a->systemOrder_;
        if (order > lastOrder) break;
        if (a->IsActiveAndEnabled()) world_.Guard("animator advance", a, [a, delta] { a->Advance(delta); });
        if (enabledVersion_ != version)
        {
            // A handler changed the list: the walk goes on after this animator's place.
            WalkAnimatorsFrom(AnimatorAfter(order), lastOrder, delta);
            break;
        }
    }
    inStep_ = false;
}

void TimelineSystem::WalkAnimatorsFrom(std::size_t i, std::uint64_t lastOrder, double delta)
{
    std::uint64_t version = enabledVersion_;
    while (i < enabledAnimators_.size())
    {
        Animator* a = enabledAnimators_[i];
        const std::uint64_t order = a->systemOrder_;
        if (order > lastOrder) break;
        if (a->IsActiveAndEnabled()) world_.Guard("animator advance", a, [a, delta] { a->Advance(delta); });
        if (enabledVersion_ == version)
        {
            ++i;
            continue;
        }
        version = enabledVersion_;
        i = AnimatorAfter(order);
    }
}

} // namespace Engine
