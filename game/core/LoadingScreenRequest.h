#pragma once
// A request that keeps the loading screen up until its predicate holds.

#include <functional>

class LoadingScreenRequest
{
public:
    LoadingScreenRequest() = default;
    explicit LoadingScreenRequest(std::function<bool()> predicate) : isCompleteFunction(std::move(predicate))
    {
    }

    std::function<bool()> isCompleteFunction = [] { return true; };

    // The predicate's answer. One that throws counts as completed (logged), so a broken request can
    // never hold the screen up for good.
    bool RequestCompleted() const;
};
