/*
 * Runs routines for callers that have no component of their own, on a hidden, persistent host that
 * is found or created on demand in the current world. A registry holds at most one routine per
 * key, so that it can be looked up, replaced or stopped by that key. A registered routine runs
 * inside a wrapper coroutine, which steps it, repeats its waits and frees the key when it ends.
 * Each registration has its own number, so a wrapper frees only its own entry and not that of a
 * later routine under the same key.
 */
#include "utility/async/RoutineRunner.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/data/ComponentRegistry.h"

#include <exception>

namespace Norvale::Utility
{

std::string RoutineKey::ToString() const
{
    if (auto* n = std::get_if<std::int64_t>(&value_)) return std::to_string(*n);
    if (auto* t = std::get_if<std::string>(&value_)) return *t;
    // The pointer is what remains after the two tests above. If the variant gained another
    // alternative, std::get would throw for it here.
    return Engine::Log::Format("{0}", fmt::ptr(std::get<const void*>(value_)));
}

bool RoutineRunner::RunningMan::ApplicationHasQuit()
{
    // Quitting belongs to the world that quit; a test's next world is a new run.
    const Engine::World* current = Engine::World::Current();
    // quitWorld is only compared, never dereferenced, so it may point to a world that no longer
    // exists. While it is unset the answer is false even if the current world is quitting, which
    // is why Instance() asks the world as well.
    return quitWorld && (quitWorld == current || (current && current->quitting()));
}

void RoutineRunner::RunningMan::OnApplicationQuit()
{
    quitWorld = &world();
}

RoutineRunner::RunningMan* RoutineRunner::Instance()
{
    // A live host is answered before any test for quitting, so it stays reachable while the world
    // shuts down.
    if (RunningMan* live = runner.Get()) return live;
    if (RunningMan::ApplicationHasQuit()) return nullptr;
    Engine::World* world = Engine::World::Current();
    if (!world || world->quitting()) return nullptr;
    // The stored handle can be empty while the world still has an active host. Taking that one
    // over avoids a second host and keeps the registry, which is cleared only when a new host is
    // made.
    if (RunningMan* found = world->FindFirstActive<RunningMan>())
    {
        runner = Engine::Handle<RunningMan>(found);
        return found;
    }
    registeredRoutines.clear(); // their routines ended with the old host
    Engine::ObjectFlags flags;
    flags.hidden = true;
    flags.persistent = true;
    Engine::GameObject* host = world->CreateObject("RoutineRunner", nullptr, flags);
    RunningMan* made = host->AddComponent<RunningMan>();
    runner = Engine::Handle<RunningMan>(made);
    return made;
}

bool RoutineRunner::HasRegisteredRoutine(const RoutineKey& key)
{
    return registeredRoutines.contains(key);
}

Engine::RoutineHandle RoutineRunner::StartRoutine(Engine::Routine routine)
{
    RunningMan* host = Instance();
    // Without a host the routine is never started and the caller gets an empty handle.
    return host ? host->StartRoutine(std::move(routine)) : Engine::RoutineHandle();
}

void RoutineRunner::StopRoutine(Engine::RoutineHandle handle)
{
    if (RunningMan* host = Instance()) host->StopRoutine(handle);
}

Engine::RoutineHandle RoutineRunner::StartRegisteredRoutine(const RoutineKey& key, Engine::Routine routine,
                                                            bool _throwOnDuplicate)
{
    // Must come before the key is looked up: making a new host clears the entries left from the
    // old one, which would otherwise count as duplicates.
    RunningMan* host = Instance();
    if (!host) return {};
    if (HasRegisteredRoutine(key))
    {
        // Throwing leaves the routine already registered running and drops the new one. Without
        // the flag, the old routine is stopped and replaced.
        if (_throwOnDuplicate)
            throw OperationCanceledError(Engine::Log::Format(
                "RoutineRunner attempted to start another routine for the registering object '{0}'",
                key.ToString()));
        StopRegisteredRoutine(key);
    }
    // The entry goes in before the start, because the routine's first step runs inside it and may
    // already end and release the key. If that step registers another routine under the same key,
    // the number no longer matches and the newer entry is left alone below.
    const std::uint64_t registration = ++nextRegistration;
    registeredRoutines[key] = {registration, {}};
    Engine::RoutineHandle handle =
        host->StartRoutine(RunRegistered_CR(key, registration, std::move(routine)));
    // The first step ran inside the start: a routine that ended there has already released the key.
    if (auto it = registeredRoutines.find(key);
        it != registeredRoutines.end() && it->second.registration == registration)
    {
        if (handle)
            it->second.handle = handle;
        else
            registeredRoutines.erase(it); // the host refused to start it
    }
    return handle;
}

bool RoutineRunner::StopRegisteredRoutine(const RoutineKey& key)
{
    auto it = registeredRoutines.find(key);
    if (it == registeredRoutines.end()) return false;
    Engine::RoutineHandle handle = it->second.handle;
    // Erased before the stop, so the key is already free while the host stops the routine.
    registeredRoutines.erase(it);
    // Takes the stored host rather than Instance(), so stopping by key never creates one.
    if (RunningMan* host = runner.Get()) host->StopRoutine(handle);
    return true;
}

Engine::Routine RoutineRunner::RunRegistered_CR(RoutineKey key, std::uint64_t registration,
                                                Engine::Routine routine)
{
    // The captured parameters live in the coroutine's frame, so they stay valid across every wait.
    // If the key has been registered again, say as number 2 after this wrapper's 1, the comparison
    // fails and the newer entry stays.
    auto release = [&]
    {
        auto it = registeredRoutines.find(key);
        if (it != registeredRoutines.end() && it->second.registration == registration)
            registeredRoutines.erase(it);
    };
    for (;;)
    {
        bool running = false;
        try
        {
            // Runs the inner routine up to its next wait; false means that it has ended.
            running = routine.Step();
        }
        catch (...)
        {
            // A routine that throws ends here: its key is free again, and the error is reported as
            // the scheduler reports any routine's.
            release();
            throw;
        }
        if (!running)
        {
            release();
            co_return;
        }
        // The wrapper awaits the same kind of wait on the inner routine's behalf and steps it
        // again only when that is over. A new kind of wait needs its own case here, or the loop
        // would step on without waiting.
        const Engine::WaitStep& wait = routine.Current();
        switch (wait.kind)
        {
        case Engine::WaitStep::Kind::Frame:
            co_await Engine::WaitFrame();
            break;
        case Engine::WaitStep::Kind::Seconds:
            co_await Engine::WaitSeconds(wait.seconds);
            break;
        case Engine::WaitStep::Kind::RealSeconds:
            co_await Engine::WaitRealSeconds(wait.seconds);
            break;
        case Engine::WaitStep::Kind::EndOfFrame:
            co_await Engine::WaitEndOfFrame();
            break;
        case Engine::WaitStep::Kind::Predicate:
            co_await Engine::WaitUntil(wait.predicate);
            break;
        case Engine::WaitStep::Kind::Custom:
            co_await *wait.custom;
            break;
        case Engine::WaitStep::Kind::Nested:
            co_await *wait.nested;
            break;
        case Engine::WaitStep::Kind::Handle:
            co_await wait.handle;
            break;
        }
    }
}

} // namespace Norvale::Utility

// The type is named in full because this line stands outside the namespace.
TOKIS_COMPONENT(Norvale::Utility::RoutineRunner::RunningMan, "Norvale.Utility.RoutineRunner.RunningMan", 0);
