#pragma once
// Runs routines for code with no component of its own, on one hidden host (a RunningMan on the
// persistent object "RoutineRunner", found or made on demand). Routines registered under a key run
// at most one per key; the key is released when its routine ends, throws, is stopped, or is replaced.
// After the application has quit no host is made: starts answer an empty handle and stops do
// nothing. Main thread.

#include "engine/core/Component.h"
#include "engine/core/Handle.h"
#include "engine/core/Routine.h"

#include <cstdint>
#include <map>
#include <string>
#include <variant>

namespace Norvale::Utility
{

// A registration key: a number or a text (by value), or an object (by identity).
class RoutineKey final
{
public:
    RoutineKey(std::int64_t number) : value_(number) {}
    RoutineKey(int number) : value_(static_cast<std::int64_t>(number)) {}
    RoutineKey(std::string text) : value_(std::move(text)) {}
    RoutineKey(const char* text) : value_(std::string(text)) {}
    RoutineKey(const void* object) : value_(object) {}
    std::string ToString() const;
    auto operator<=>(const RoutineKey&) const = default;

private:
    std::variant<std::int64_t, std::string, const void*> value_;
};

class RoutineRunner final
{
public:
    class RunningMan final : public Engine::Component
    {
    public:
        static bool ApplicationHasQuit();
        void OnApplicationQuit() override;

    private:
        friend class RoutineRunner;
        static inline const Engine::World* quitWorld = nullptr;
    };

    static bool HasRegisteredRoutine(const RoutineKey& key);
    static Engine::RoutineHandle StartRoutine(Engine::Routine routine);
    // A registered key: with _throwOnDuplicate an OperationCanceledError and nothing changes, else
    // the running routine is stopped first.
    static Engine::RoutineHandle StartRegisteredRoutine(const RoutineKey& key, Engine::Routine routine,
                                                        bool _throwOnDuplicate);
    static bool StopRegisteredRoutine(const RoutineKey& key);
    static void StopRoutine(Engine::RoutineHandle handle);

private:
    static RunningMan* Instance();
    static Engine::Routine RunRegistered_CR(RoutineKey key, std::uint64_t registration,
                                            Engine::Routine routine);
    struct Registered
    {
        std::uint64_t registration = 0;
        Engine::RoutineHandle handle;
    };
    static inline Engine::Handle<RunningMan> runner;
    static inline std::map<RoutineKey, Registered> registeredRoutines;
    static inline std::uint64_t nextRegistration = 0;
};

class OperationCanceledError : public std::runtime_error
{
public:
    using std::runtime_error::runtime_error;
};

} // namespace Norvale::Utility
