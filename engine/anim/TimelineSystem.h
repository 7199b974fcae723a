#pragma once
// Advances a world's directors and animators in the frame's timeline step, by the frame's
// scaled delta.
//
// The directors playing when the step began advance in registration order (a director registers
// when it first wakes or is first played). One played during the step, also one stopped and
// played again by a handler, first advances in the next frame's step; one paused, stopped,
// deactivated or destroyed by an earlier handler is not advanced. The animators follow, in
// registration order, after every director. A time scale of 0 advances nothing.
//
// Only the playing directors are walked: a director joins the playing list (kept in registration
// order) when it starts playing and leaves it when it stops, pauses or goes. Likewise only the
// enabled animators are walked: one joins that list at its OnEnable and leaves it at its OnDisable
// or when it goes.
//
// One per world, made on first use by For() as a world service and registered as one of the
// world's frame systems; it goes with the world. Steady frames allocate nothing: it walks
// registration-ordered lists of the components, from which destroyed ones are taken out.

#include "engine/core/World.h"

#include <cstdint>
#include <vector>

namespace Engine
{

class Animator;
class PlayableDirector;

class TimelineSystem : public FrameSystem
{
public:
    explicit TimelineSystem(World& world);
    ~TimelineSystem() override;
    TimelineSystem(const TimelineSystem&) = delete;
    TimelineSystem& operator=(const TimelineSystem&) = delete;

    static TimelineSystem& For(World& world);

    void OnTimelines() override;

    // On, every advance is made in full: no director or animator takes the short way of an
    // advance that only moves its time. The reference the short ways are compared against.
    void SetFullAdvances(bool on);
    bool fullAdvances() const { return fullAdvances_; }

    std::size_t directorCount() const { return directors_.size() - directorHoles_; }
    std::size_t animatorCount() const { return animators_.size() - animatorHoles_; }
    // Every registered director, in registration order (for drawing what they show).
    template <class F> void ForEachDirector(F&& f) const
    {
        for (PlayableDirector* d : directors_)
            if (d) f(*d);
    }

private:
    friend class Animator;
    friend class PlayableDirector;

    // Stamps a Play: the step in progress, or 0 outside the step.
    std::uint64_t StepStamp() const { return inStep_ ? step_ : 0; }
    void Register(PlayableDirector* director);
    void Unregister(PlayableDirector* director);
    void Register(Animator* animator);
    void Unregister(Animator* animator);
    void Compact();
    [[gnu::always_inline]] inline void AdvanceDirector(PlayableDirector* director, double delta);
    // Flattened: the guard of each advance stays inline in the walk.
    [[gnu::noinline, gnu::flatten]] void AdvanceDirectors(double delta);
    // The walk of the animators once a handler changed their list, from index `i` on.
    [[gnu::noinline]] void WalkAnimatorsFrom(std::size_t i, std::uint64_t lastOrder, double delta);
    std::size_t AnimatorAfter(std::uint64_t order) const;
    // By the director, whenever it starts or stops playing.
    void PlayingChanged(PlayableDirector* director, bool playing);
    void RemovePlaying(PlayableDirector* director);
    // By the animator, at its OnEnable and OnDisable.
    void EnabledChanged(Animator* animator, bool enabled);

    World& world_;
    // Null where a component was taken out; closed up before the next step walks them.
    std::vector<PlayableDirector*> directors_;
    std::vector<Animator*> animators_;
    std::size_t directorHoles_ = 0;
    std::size_t animatorHoles_ = 0;
    // The playing directors by registration order, and the step's copy of them (handlers may
    // change the list while the step walks it).
    std::vector<PlayableDirector*> playing_;
    std::vector<PlayableDirector*> stepPlaying_;
    // The enabled animators by registration order; bumped on every change so the step, which walks
    // the list itself, finds its place again after a handler changed it.
    std::vector<Animator*> enabledAnimators_;
    std::uint64_t enabledVersion_ = 0;
    std::uint64_t nextOrder_ = 0;
    std::uint64_t step_ = 0;
    bool inStep_ = false;
    bool fullAdvances_ = false;
};

} // namespace Engine
