/*
 * Lends out reusable items from one vector, in which alive_ marks the boundary between items in
 * use and spares. GetNextItem and BatchSetAlive raise the boundary, taking spares before they call
 * the factory; ReturnItem, ReturnItems and the resets lower it. An item that crosses it is
 * announced through OnEnabled or OnDisabled, whose callbacks PoolCallbacks holds. After Dispose,
 * asking for, returning or searching for items throws ObjectDisposedError.
 */
#pragma once
// Keeps items that are expensive to make and hands them out again. Positions 0 to AliveObjects - 1
// of the item list are handed out, the rest are spares; returning an item swaps the last alive item
// into its place, so the alive order is not stable. Items are never freed by the pool: OnDestroy is
// called for an item discarded for good (ResetPool(true), Dispose) and decides what happens to it.
//
// For engine objects (T deriving from Engine::HandleTarget) the list holds handles: an item whose
// object was destroyed elsewhere leaves an empty entry, skipped and pruned when met. Main thread,
// except that callbacks may be added and removed from any thread.

#include "engine/core/Handle.h"
#include "engine/core/Log.h"
#include "utility/singleton/NullReferenceError.h"
#include "utility/singleton/TypeNames.h"

#include <functional>
#include <memory>
#include <mutex>
#include <stdexcept>
#include <type_traits>
#include <typeinfo>
#include <vector>

namespace Norvale::Objects
{

class ObjectDisposedError : public std::logic_error
{
public:
    using std::logic_error::logic_error;
};

// Callbacks taking an item; added and removed from any thread, called with a snapshot.
template <class T> class PoolCallbacks
{
public:
    using Callback = std::function<void(T*)>;
    std::size_t Add(Callback callback)
    {
        // An empty callback is not stored and yields 0, which is no entry's token: lastToken_ is
        // raised before use, so the first token is 1.
        if (!callback) return 0;
        std::lock_guard lock(mutex_);
        // The list is replaced by an extended copy and not edited in place, so a call already
        // walking the old list is undisturbed.
        auto next = std::make_shared<std::vector<std::pair<std::size_t, Callback>>>(*list_);
        next->emplace_back(++lastToken_, std::move(callback));
        list_ = std::move(next);
        return lastToken_;
    }
    // An unknown token removes nothing. A call that took its snapshot earlier can still run the
    // removed callback, so whatever the callback captures must outlive that call.
    void Remove(std::size_t token)
    {
        std::lock_guard lock(mutex_);
        auto next = std::make_shared<std::vector<std::pair<std::size_t, Callback>>>(*list_);
        std::erase_if(*next, [&](const auto& entry) { return entry.first == token; });
        list_ = std::move(next);
    }
    void operator()(T* item) const
    {
        std::shared_ptr<const std::vector<std::pair<std::size_t, Callback>>> snapshot;
        {
            // The lock covers only the copy of the pointer. A callback may therefore call Add or
            // Remove on this same object without blocking on mutex_; the change counts from the
            // next call.
            std::lock_guard lock(mutex_);
            snapshot = list_;
        }
        for (const auto& [token, callback] : *snapshot)
            callback(item);
    }

private:
    mutable std::mutex mutex_;
    std::shared_ptr<const std::vector<std::pair<std::size_t, Callback>>> list_ =
        std::make_shared<std::vector<std::pair<std::size_t, Callback>>>();
    std::size_t lastToken_ = 0;
};

template <class T> class ObjectPool final
{
    // For types held as bare pointers the pool cannot notice that an item was freed, so its owner
    // must keep it alive for as long as the pool lists it.
    static constexpr bool kHandled = std::is_base_of_v<Engine::HandleTarget, T>;
    using Slot = std::conditional_t<kHandled, Engine::Handle<T>, T*>;

public:
    using Factory = std::function<T*()>;
    using Callback = std::function<void(T*)>;

    PoolCallbacks<T> OnEnabled, OnDisabled, OnDestroy;
    // The most items the pool creates; negative: no limit.
    int PoolLimit = -1;

    explicit ObjectPool(Factory _onCreate, Callback onEnabled = {}, Callback onDisabled = {},
                        Callback onDestroy = {}, int poolLimit = -1)
        : PoolLimit(poolLimit), factory_(std::move(_onCreate))
    {
        if (!factory_) throw std::invalid_argument("Value cannot be null. (Parameter '_onCreate')");
        // The tokens are not kept, so callers get no means of removing these callbacks later.
        // Those left out are empty functions, which Add ignores.
        OnEnabled.Add(std::move(onEnabled));
        OnDisabled.Add(std::move(onDisabled));
        OnDestroy.Add(std::move(onDestroy));
    }
    // A copy would list the same items and could hand out one that is already in use here.
    ObjectPool(const ObjectPool&) = delete;
    ObjectPool& operator=(const ObjectPool&) = delete;
    // Destroyed without Dispose: nothing is called for the items.
    ~ObjectPool() = default;

    int AliveObjects() const { return alive_; }

    // An index is good only until the next return or prune. For handled types the result can be
    // null, when the object at an alive position was destroyed elsewhere.
    T* operator[](int i) const
    {
        ThrowIfDisposed();
        if (i < 0 || i >= alive_) throw std::out_of_range("Index was out of range.");
        return Get(items_[static_cast<std::size_t>(i)]);
    }

    // Tries the first spare, then a new item, then a single prune to make room under the limit,
    // looping until an item is found. On failure item is null.
    bool GetNextItem(T*& item)
    {
        ThrowIfDisposed();
        item = nullptr;
        bool pruned = false;
        while (!item)
        {
            if (static_cast<std::size_t>(alive_) < items_.size())
            {
                // The chosen item must sit at position alive_, because the final ++alive_ is what
                // makes it alive. Erasing an empty entry brings the next spare to that position.
                if (T* spare = Get(items_[static_cast<std::size_t>(alive_)]))
                    item = spare;
                else
                    items_.erase(items_.begin() + alive_);
            }
            else if (PoolLimit < 0 || items_.size() < static_cast<std::size_t>(PoolLimit))
            {
                // Create throws when the factory gives null, so a failed creation adds no entry.
                // With no spares left, push_back puts the item exactly at position alive_.
                item = Create();
                items_.push_back(Slot(item));
            }
            else if (!pruned)
            {
                // Empty entries count towards the limit until erased. With a limit of 3 and three
                // alive entries, one of them empty, pruning leaves two and the next pass creates
                // an item. The flag ends the loop when pruning freed nothing.
                Prune();
                pruned = true;
            }
            else
            {
                Engine::Log::Error(
                    "Unable to create a new pool entry for use. The pool has reached the maximum size of {0}",
                    PoolLimit);
                return false;
            }
        }
        OnEnabled(item);
        ++alive_;
        return true;
    }

    // A negative count means 0, and a count above the limit fails before anything changes.
    bool BatchSetAlive(int count)
    {
        ThrowIfDisposed();
        if (count < 0) count = 0;
        if (PoolLimit >= 0 && count > PoolLimit)
        {
            Engine::Log::Error("Unable to set the pool alive count to {0} as the maximum allowed size is {1}",
                               count, PoolLimit);
            return false;
        }
        // Empty entries go first, so that alive_ counts live items when it is compared with count.
        Prune();
        while (alive_ < count && static_cast<std::size_t>(alive_) < items_.size())
        {
            OnEnabled(Get(items_[static_cast<std::size_t>(alive_)]));
            ++alive_;
        }
        if (alive_ >= count)
        {
            // Runs from the last alive position down, so the items that stay keep their places.
            for (int i = alive_ - 1; i >= count; --i)
            {
                OnDisabled(Get(items_[static_cast<std::size_t>(i)]));
                --alive_;
            }
            return true;
        }
        while (alive_ < count)
        {
            T* item = Create();
            items_.push_back(Slot(item));
            OnEnabled(item);
            ++alive_;
        }
        return true;
    }

    bool ReturnItem(T* item)
    {
        ThrowIfDisposed();
        if (!item) return false;
        for (int p = 0; p < alive_; ++p)
            if (Get(items_[static_cast<std::size_t>(p)]) == item)
            {
                // With A, B, C alive, returning A gives C, B, A and alive_ 2, so A is the next
                // item handed out. OnDisabled runs after the move, when the item already counts as
                // a spare.
                std::swap(items_[static_cast<std::size_t>(p)], items_[static_cast<std::size_t>(alive_ - 1)]);
                --alive_;
                OnDisabled(item);
                return true;
            }
        return false;
    }

    bool ReturnItems(const std::function<bool(T*)>& criteria)
    {
        ThrowIfDisposed();
        bool any = false;
        for (int p = 0; p < alive_;)
        {
            T* item = Get(items_[static_cast<std::size_t>(p)]);
            if (item && criteria(item))
            {
                // p stays where it is after a swap, since the item moved into that position has
                // not been tested yet.
                std::swap(items_[static_cast<std::size_t>(p)], items_[static_cast<std::size_t>(alive_ - 1)]);
                --alive_;
                OnDisabled(item);
                any = true;
            }
            else
                ++p;
        }
        return any;
    }

    void ResetPool() { ResetPool(false); }
    void ResetPool(bool destroyItems)
    {
        ThrowIfDisposed();
        ResetItems(destroyItems);
    }

    T* Find(const std::function<bool(T*)>& criteria, int startIndex = 0) const
    {
        int i = FindIndex(criteria, startIndex);
        return i < 0 ? nullptr : Get(items_[static_cast<std::size_t>(i)]);
    }
    // A negative start counts as 0, and one beyond the alive items finds nothing. Empty entries
    // are passed over but still take up an index.
    int FindIndex(const std::function<bool(T*)>& criteria, int startIndex = 0) const
    {
        ThrowIfDisposed();
        for (int i = std::max(startIndex, 0); i < alive_; ++i)
            if (T* item = Get(items_[static_cast<std::size_t>(i)]); item && criteria(item)) return i;
        return -1;
    }

    // The alive positions in order; AliveObjects is read again at every step.
    class Iterator
    {
    public:
        Iterator(const ObjectPool* pool, int at) : pool_(pool), at_(at) {}
        T* operator*() const { return Get(pool_->items_[static_cast<std::size_t>(at_)]); }
        Iterator& operator++()
        {
            ++at_;
            return *this;
        }
        // Ignores the other iterator and asks only whether this position is past the alive items,
        // so a loop ends early if items are returned during it.
        bool operator==(const Iterator&) const { return at_ >= pool_->alive_; }

    private:
        const ObjectPool* pool_;
        int at_;
    };
    Iterator begin() const
    {
        ThrowIfDisposed();
        return Iterator(this, 0);
    }
    Iterator end() const { return Iterator(this, 0); }

    void Dispose()
    {
        if (disposed_) return;
        ResetItems(true);
        // Set after the reset, so the callbacks it runs do not yet meet ObjectDisposedError.
        disposed_ = true;
    }
    bool Disposed() const { return disposed_; }

    // Present, and no limit or fewer alive items than the limit.
    explicit operator bool() const { return PoolLimit < 0 || alive_ < PoolLimit; }

private:
    static T* Get(const Slot& slot)
    {
        if constexpr (kHandled)
            return slot.Get();
        else
            return slot;
    }
    void ThrowIfDisposed() const
    {
        if (disposed_)
            throw ObjectDisposedError("Cannot access a disposed object. Object name: 'ObjectPool`1'.");
    }
    T* Create()
    {
        T* item = factory_();
        if (!item)
            throw Singleton::NullReferenceError("Unable to create a new item of type " +
                                                Singleton::ShortTypeName(typeid(T)) + " for the pool");
        return item;
    }
    void Prune()
    {
        // Going backwards, an erase moves only entries already checked. With five entries, alive_
        // 3 and entries 1 and 4 empty, erasing 4 leaves alive_ alone and erasing 1 makes it 2. No
        // callback runs for lost items.
        for (std::size_t i = items_.size(); i-- > 0;)
            if (!Get(items_[i]))
            {
                items_.erase(items_.begin() + static_cast<std::ptrdiff_t>(i));
                if (static_cast<int>(i) < alive_) --alive_;
            }
    }
    void ResetItems(bool destroyItems)
    {
        if (destroyItems)
        {
            for (std::size_t i = 0; i < items_.size(); ++i)
                if (T* item = Get(items_[i]))
                {
                    // Spares were disabled when they were returned, so they go straight to
                    // OnDestroy.
                    if (static_cast<int>(i) < alive_) OnDisabled(item);
                    OnDestroy(item);
                }
            items_.clear();
        }
        else
        {
            // Live items stay listed and all become spares once alive_ is 0.
            const int wasAlive = alive_;
            for (std::size_t i = items_.size(); i-- > 0;)
            {
                T* item = Get(items_[i]);
                if (!item)
                    items_.erase(items_.begin() + static_cast<std::ptrdiff_t>(i));
                else if (static_cast<int>(i) < wasAlive)
                    OnDisabled(item);
            }
        }
        alive_ = 0;
    }

    Factory factory_;
    std::vector<Slot> items_;
    int alive_ = 0;
    bool disposed_ = false;
};

} // namespace Norvale::Objects
