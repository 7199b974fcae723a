#pragma once
// Multicast events: the engine's and the game's `On...` callbacks (`Event<int> OnPuzzleStateUpdate;`).
//
// The rules every event keeps:
// - Raise (or operator()) calls the handlers synchronously, in subscription order. Authored
//   listeners (AddAuthored, from scene files) run before run-time ones whatever the order of adding.
// - The handler list is copied at raise, so handlers may add or remove themselves or others: a
//   handler added during a raise is not called in it; one removed during a raise is still called
//   in it, unless its owner is dead (next rule).
// - A handler bound to an owner (a member function, or a function added with an owner) is skipped
//   once the owner is dead. Liveness is checked right before each call, so this holds also when
//   an earlier handler of the same raise killed the owner.
// - A handler is identified by (owner, member function), or by the token returned when a
//   function is added. Adding one twice runs it twice; Remove takes out the most recently added
//   equal occurrence, one only; removing something not present does nothing.
// - An exception in a handler stops that raise and propagates to the raiser.
// - Entries of dead owners are dropped lazily: at add, at remove and after a raise that met one.
// - A raise with up to kInlineHandlers handlers does not allocate: entries are shared, refcounted
//   and immutable, and the copy is a stack buffer of pointers to them.
// - A handler may destroy the event it is called from: the raise finishes its copy and then
//   leaves the event alone.
// - Main thread only; nothing here is synchronised.

#include "engine/core/BlockPool.h"
#include "engine/core/Handle.h"

#include <array>
#include <concepts>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <stdexcept>
#include <type_traits>
#include <utility>
#include <vector>

namespace Engine
{

// Names one function handler for Remove. Unique in the process, so the token of another event
// never removes anything here. A default token names nothing.
struct EventToken
{
    std::uint64_t value = 0;

    bool IsSet() const { return value != 0; }
    friend bool operator==(const EventToken&, const EventToken&) = default;
};

namespace Detail
{

// Process-wide and increasing: gives tokens and tells which equal occurrence was added last.
std::uint64_t NextEventEntryId();

// One subscription, shared by the event's list and by the copies of raises in progress. Nothing
// but the reference count changes after construction.
class EventEntryCore
{
public:
    EventEntryCore(std::uint64_t id, HandleId owner) : id_(id), owner_(owner) {}
    EventEntryCore(const EventEntryCore&) = delete;
    EventEntryCore& operator=(const EventEntryCore&) = delete;
    virtual ~EventEntryCore() = default;
    // Subscriptions come and go with the components that make them, a scene's worth at each load:
    // pooled like the components (BlockPool.h).
    static void* operator new(std::size_t size) { return PooledNew(size); }
    static void operator delete(void* p, std::size_t size) noexcept { PooledDelete(p, size); }

    void Retain() { ++refs_; }
    void Release()
    {
        if (--refs_ == 0) delete this;
    }

    std::uint64_t id() const { return id_; }
    // Unset for handlers with no owner.
    HandleId owner() const { return owner_; }
    bool OwnerDead() const { return owner_.IsSet() && HandleTable::Resolve(owner_) == nullptr; }

    // Whether this is a member-function handler of `method`, whose type is named by `methodType`.
    virtual bool SameMethod(const void* methodType, const void* method) const
    {
        (void)methodType;
        (void)method;
        return false;
    }

private:
    std::uint32_t refs_ = 1;
    std::uint64_t id_;
    HandleId owner_;
};

// Owns one reference to an entry.
class EventEntryRef
{
public:
    EventEntryRef() = default;
    explicit EventEntryRef(EventEntryCore* adopted) : entry_(adopted) {}
    EventEntryRef(EventEntryRef&& other) noexcept : entry_(std::exchange(other.entry_, nullptr)) {}
    EventEntryRef& operator=(EventEntryRef other) noexcept
    {
        std::swap(entry_, other.entry_);
        return *this;
    }
    ~EventEntryRef()
    {
        if (entry_) entry_->Release();
    }

    EventEntryCore* operator->() const { return entry_; }
    EventEntryCore* get() const { return entry_; }

private:
    EventEntryCore* entry_ = nullptr;
};

// An event's handlers; its buffer is pooled too, for the same reason as the entries.
using EventEntryList = PooledVector<EventEntryRef>;

// The copy of the handler list one raise walks: authored entries, then run-time ones.
class EventSnapshot
{
public:
    static constexpr std::size_t kInline = 8;

    EventSnapshot(const EventEntryList& first, const EventEntryList& second)
        : size_(first.size() + second.size())
    {
        if (size_ > kInline)
        {
            heap_ = std::make_unique<EventEntryCore*[]>(size_);
            data_ = heap_.get();
        }
        std::size_t i = 0;
        for (const EventEntryRef& ref : first)
            Take(i++, ref.get());
        for (const EventEntryRef& ref : second)
            Take(i++, ref.get());
    }
    EventSnapshot(const EventSnapshot&) = delete;
    EventSnapshot& operator=(const EventSnapshot&) = delete;
    ~EventSnapshot()
    {
        for (std::size_t i = 0; i < size_; ++i)
            data_[i]->Release();
    }

    std::size_t size() const { return size_; }
    EventEntryCore* operator[](std::size_t i) const { return data_[i]; }

private:
    void Take(std::size_t i, EventEntryCore* entry)
    {
        entry->Retain();
        data_[i] = entry;
    }

    std::array<EventEntryCore*, kInline> inline_;
    std::unique_ptr<EventEntryCore*[]> heap_;
    EventEntryCore** data_ = inline_.data();
    std::size_t size_;
};

// One address per member-function type, so entries can compare method pointers of their own
// type only.
template <class Method> struct EventMethodType
{
    static constexpr char tag = 0;
};

} // namespace Detail

template <class... Args> class Event
{
    static_assert((!std::is_rvalue_reference_v<Args> && ...),
                  "every handler receives the same arguments, so they cannot be rvalue references");

public:
    using Function = std::function<void(Args...)>;

    // Raises with at most this many handlers copy them into a stack buffer.
    static constexpr std::size_t kInlineHandlers = Detail::EventSnapshot::kInline;

    Event() = default;
    Event(const Event&) = delete;
    Event& operator=(const Event&) = delete;
    ~Event()
    {
        for (RaiseFrame* frame = raising_; frame; frame = frame->outer)
            frame->eventGone = true;
    }

    // A member function of a live handle target; skipped from the moment the owner is dead.
    template <class T, class U>
    requires std::derived_from<T, HandleTarget> && std::derived_from<T, U>
    void Add(T* owner, void (U::*method)(Args...)) { Insert(runtime_, MakeMethodEntry(owner, method)); }
    EventToken Add(Function function)
    {
        return Insert(runtime_, MakeFunctionEntry(nullptr, std::move(function)));
    }
    // A function bound to an owner: skipped from the moment the owner is dead.
    EventToken Add(HandleTarget* owner, Function function)
    {
        RequireOwner(owner);
        return Insert(runtime_, MakeFunctionEntry(owner, std::move(function)));
    }

    // The same three, as authored listeners: they run before every run-time handler.
    template <class T, class U>
    requires std::derived_from<T, HandleTarget> && std::derived_from<T, U>
    void AddAuthored(T* owner, void (U::*method)(Args...))
    {
        Insert(authored_, MakeMethodEntry(owner, method));
    }
    EventToken AddAuthored(Function function)
    {
        return Insert(authored_, MakeFunctionEntry(nullptr, std::move(function)));
    }
    EventToken AddAuthored(HandleTarget* owner, Function function)
    {
        RequireOwner(owner);
        return Insert(authored_, MakeFunctionEntry(owner, std::move(function)));
    }

    // Takes out the most recently added (owner, method) occurrence, authored or run-time.
    template <class T, class U>
    requires std::derived_from<T, HandleTarget> && std::derived_from<T, U>
    void Remove(T* owner, void (U::*method)(Args...))
    {
        if (!owner || !method)
        {
            PruneDead();
            return;
        }
        using Method = void (U::*)(Args...);
        const HandleId id = static_cast<const HandleTarget*>(owner)->handleId();
        const void* type = &Detail::EventMethodType<Method>::tag;
        EraseLatest([&](const Detail::EventEntryCore& e)
                    { return e.owner() == id && e.SameMethod(type, &method); });
    }
    void Remove(EventToken token)
    {
        // Entry ids start at 1, so an unset token matches nothing.
        EraseLatest([&](const Detail::EventEntryCore& e) { return e.id() == token.value; });
    }

    // Raises in progress still finish their copies.
    void Clear()
    {
        Detail::EventEntryList authored = std::move(authored_);
        Detail::EventEntryList runtime = std::move(runtime_);
        authored_.clear();
        runtime_.clear();
    }

    // Handlers that would be called now: those of dead owners do not count.
    std::size_t Count() const { return CountLive(authored_) + CountLive(runtime_); }
    bool Empty() const { return Count() == 0; }

    void Raise(Args... args) { Dispatch(args...); }
    void operator()(Args... args) { Dispatch(args...); }

private:
    class Entry : public Detail::EventEntryCore
    {
    public:
        using EventEntryCore::EventEntryCore;
        // `target` is the live owner, or null for a handler with none.
        virtual void Invoke(HandleTarget* target, Args&... args) = 0;
    };

    template <class T, class U> class MethodEntry final : public Entry
    {
    public:
        using Method = void (U::*)(Args...);
        MethodEntry(std::uint64_t id, HandleId owner, Method method) : Entry(id, owner), method_(method) {}

        void Invoke(HandleTarget* target, Args&... args) override
        {
            (static_cast<T*>(target)->*method_)(args...);
        }
        bool SameMethod(const void* methodType, const void* method) const override
        {
            return methodType == &Detail::EventMethodType<Method>::tag &&
                   *static_cast<const Method*>(method) == method_;
        }

    private:
        Method method_;
    };

    class FunctionEntry final : public Entry
    {
    public:
        FunctionEntry(std::uint64_t id, HandleId owner, Function function)
            : Entry(id, owner), function_(std::move(function))
        {
        }

        void Invoke(HandleTarget*, Args&... args) override { function_(args...); }

    private:
        Function function_;
    };

    struct RaiseFrame
    {
        RaiseFrame* outer = nullptr;
        bool eventGone = false;
    };

    // Unlinks a raise's frame on every way out, unless the event is gone.
    struct RaiseFrameLink
    {
        Event* event;
        RaiseFrame* frame;
        ~RaiseFrameLink()
        {
            if (!frame->eventGone) event->raising_ = frame->outer;
        }
    };

    static void RequireOwner(const HandleTarget* owner)
    {
        if (!owner) throw std::invalid_argument("Event: an owner-bound handler needs an owner");
    }

    template <class T, class U>
    static Detail::EventEntryRef MakeMethodEntry(T* owner, void (U::*method)(Args...))
    {
        RequireOwner(owner);
        if (!method) throw std::invalid_argument("Event: a member-function handler needs a method");
        const HandleId id = static_cast<const HandleTarget*>(owner)->handleId();
        return Detail::EventEntryRef(new MethodEntry<T, U>(Detail::NextEventEntryId(), id, method));
    }

    static Detail::EventEntryRef MakeFunctionEntry(const HandleTarget* owner, Function function)
    {
        if (!function) throw std::invalid_argument("Event: an empty function cannot be a handler");
        const HandleId id = owner ? owner->handleId() : HandleId{};
        return Detail::EventEntryRef(new FunctionEntry(Detail::NextEventEntryId(), id, std::move(function)));
    }

    EventToken Insert(Detail::EventEntryList& list, Detail::EventEntryRef entry)
    {
        const EventToken token{entry->id()};
        // Bound to an owner that is already dead: let go at once, as the prune below would.
        if (!entry->OwnerDead()) list.push_back(std::move(entry));
        PruneDead();
        return token;
    }

    template <class Match> void EraseLatest(Match match)
    {
        Detail::EventEntryList* where = nullptr;
        std::size_t index = 0;
        std::uint64_t latest = 0;
        for (auto* list : {&authored_, &runtime_})
            for (std::size_t i = 0; i < list->size(); ++i)
            {
                const Detail::EventEntryCore& entry = *(*list)[i].get();
                if (entry.id() > latest && match(entry))
                {
                    where = list;
                    index = i;
                    latest = entry.id();
                }
            }
        // The entry dies after the lists are whole again: its function's captures may call back in.
        Detail::EventEntryRef removed;
        if (where)
        {
            removed = std::move((*where)[index]);
            where->erase(where->begin() + static_cast<std::ptrdiff_t>(index));
        }
        PruneDead();
    }

    void PruneDead()
    {
        // No owner in the lists can have died while no handle target has since the last look.
        const std::uint64_t deaths = HandleTable::DeathCount();
        if (deaths == prunedAt_) return;
        prunedAt_ = deaths;
        Detail::EventEntryList dead;
        for (auto* list : {&authored_, &runtime_})
        {
            auto keep = list->begin();
            for (auto& ref : *list)
            {
                if (ref->OwnerDead())
                    dead.push_back(std::move(ref));
                else
                    *keep++ = std::move(ref);
            }
            list->erase(keep, list->end());
        }
    }

    static std::size_t CountLive(const Detail::EventEntryList& list)
    {
        std::size_t n = 0;
        for (const auto& ref : list)
            n += ref->OwnerDead() ? 0 : 1;
        return n;
    }

// GCC 12 at -O2 can take `frame` below for a dangling pointer once a raise is inlined into its
// caller: RaiseFrameLink unlinks it on every way out, except when the event itself is gone, and
// then nothing reads the event again.
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wdangling-pointer"
#endif
    void Dispatch(Args&... args)
    {
        if (authored_.empty() && runtime_.empty()) return;
        Detail::EventSnapshot snapshot(authored_, runtime_);
        RaiseFrame frame{raising_};
        raising_ = &frame;
        RaiseFrameLink link{this, &frame};
        bool metDead = false;
        for (std::size_t i = 0; i < snapshot.size(); ++i)
        {
            Entry* entry = static_cast<Entry*>(snapshot[i]);
            HandleTarget* target = nullptr;
            if (entry->owner().IsSet())
            {
                target = HandleTable::Resolve(entry->owner());
                if (!target)
                {
                    metDead = true;
                    continue;
                }
            }
            entry->Invoke(target, args...);
        }
        if (metDead && !frame.eventGone) PruneDead();
    }
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic pop
#endif

    Detail::EventEntryList authored_;
    Detail::EventEntryList runtime_;
    RaiseFrame* raising_ = nullptr;              // innermost raise in progress
    std::uint64_t prunedAt_ = ~std::uint64_t{0}; // HandleTable::DeathCount() at the last prune
};

} // namespace Engine
