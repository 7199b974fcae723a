#pragma once
// The multicast handler lists of the async family: handlers run in the order added, a handler
// added twice runs twice, and removal by token takes out that one occurrence. Running reads a copy
// of the list, so handlers may add or remove others meanwhile.

#include <cstdint>
#include <functional>
#include <utility>
#include <vector>

namespace Norvale::Utility
{

using CallbackToken = std::uint64_t; // 0: nothing was stored

template <class... Args> class CallbackList
{
public:
    using Handler = std::function<void(Args...)>;

    CallbackToken Add(Handler handler)
    {
        if (!handler) return 0;
        handlers_.emplace_back(++lastToken_, std::move(handler));
        return lastToken_;
    }
    void Remove(CallbackToken token)
    {
        for (auto it = handlers_.rbegin(); it != handlers_.rend(); ++it)
            if (it->first == token)
            {
                handlers_.erase(std::next(it).base());
                return;
            }
    }
    // An exception from a handler stops the run and reaches the caller.
    template <class... A> void Run(A&&... args) const
    {
        if (handlers_.empty()) return;
        const auto copy = handlers_;
        for (const auto& entry : copy)
            entry.second(args...);
    }
    std::size_t size() const { return handlers_.size(); }

private:
    std::vector<std::pair<CallbackToken, Handler>> handlers_;
    CallbackToken lastToken_ = 0;
};

} // namespace Norvale::Utility
