#pragma once
// Runs an action when it goes out of scope unless dismissed first. A routine keeps one in its frame
// so that every way out of it (its end, a throw, a stop that destroys the frame) still settles what
// it promised; Run() settles early.

#include "engine/core/Log.h"

#include <exception>
#include <functional>
#include <utility>

namespace Utility
{

class ExitAction
{
public:
    ExitAction() = default;
    explicit ExitAction(std::function<void()> action) : action_(std::move(action)) {}
    ExitAction(ExitAction&& other) noexcept : action_(std::exchange(other.action_, {})) {}
    ExitAction& operator=(ExitAction&& other) noexcept
    {
        if (this != &other)
        {
            Run();
            action_ = std::exchange(other.action_, {});
        }
        return *this;
    }
    ExitAction(const ExitAction&) = delete;
    ExitAction& operator=(const ExitAction&) = delete;
    ~ExitAction() { Run(); }

    // Runs the action now, once; an exception it throws is logged (it may run from a destructor).
    void Run() noexcept
    {
        if (!action_) return;
        std::function<void()> action = std::exchange(action_, {});
        try
        {
            action();
        }
        catch (...)
        {
            Engine::Log::Exception(std::current_exception(), "exit action");
        }
    }
    void Dismiss() { action_ = {}; }
    bool Pending() const { return static_cast<bool>(action_); }

private:
    std::function<void()> action_;
};

} // namespace Utility
