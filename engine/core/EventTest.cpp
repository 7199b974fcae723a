/*
 * Exercises Engine::Event by running small subscription scripts and comparing what the handlers
 * logged with an expected list, so a wrong order, a missing call and a repeated call all show up
 * in one comparison. Table cases apply their steps to a fixture, may remove handlers or kill
 * owners, then raise the event and read the log. GoogleTest builds a new fixture for each test, so
 * the log, recorders, tokens and event carry nothing over between cases. Behaviour that does not
 * fit a table, such as throwing, nested raises, destroying the event and reference arguments, has
 * its own tests.
 */
#include "engine/core/Event.h"

#include <gtest/gtest.h>
#include <map>
#include <memory>
#include <ostream>
#include <stdexcept>
#include <string>
#include <vector>

namespace
{

using Engine::Event;
using Engine::EventToken;
using Log = std::vector<std::string>;

// A handle target whose handlers write "name.A" / "name.B" to a shared log, then run a hook.
class Recorder : public Engine::HandleTarget
{
public:
    Recorder(std::string name, Log& log) : name_(std::move(name)), log_(log) {}

    // Makes the owner dead while the object still exists, which is a different case from freeing
    // it as FreeB does.
    void Kill() { MarkDead(); }

    void OnA(int) { Record(".A", hookA); }
    void OnB(int) { Record(".B", hookB); }

    // Empty by default. A test sets one to make a handler act on the event in the middle of a
    // raise.
    std::function<void()> hookA;
    std::function<void()> hookB;
    int calls = 0;

private:
    void Record(const char* method, const std::function<void()>& hook)
    {
        ++calls;
        log_.push_back(name_ + method);
        // The call is counted and logged before the hook runs, so the log stays in call order even
        // if the hook raises again. The check is needed because calling an empty std::function
        // throws.
        if (hook) hook();
    }

    std::string name_;
    // Held by reference, so the log must outlive the recorder.
    Log& log_;
};

// Adds no behaviour. It exists to give an owner pointer whose static type differs from Recorder*.
class Special : public Recorder
{
public:
    using Recorder::Recorder;
};

// One step of a subscription script:
//   "a.A"   member OnA of recorder a (recorders a, b, c)
//   "f"     a function that logs "f"
//   "c>g"   a function bound to owner c that logs "g"
struct Step
{
    // Chooses AddAuthored when true and Add when false.
    bool authored;
    std::string handler;
};

constexpr bool kAuthored = true;
constexpr bool kRuntime = false;

class EventFixture : public testing::Test
{
public: // the table cases act on the fixture
    EventFixture()
    {
        for (const char* name : {"a", "b", "c"})
            recorders[name] = std::make_unique<Recorder>(name, log);
    }

    // Throws std::out_of_range for an unknown name, and also for "b" once FreeB has erased it.
    Recorder* R(const std::string& name) { return recorders.at(name).get(); }

    // Any letter other than 'A' selects OnB.
    static auto Method(char m) { return m == 'A' ? &Recorder::OnA : &Recorder::OnB; }

    // The label is captured by value because the argument may be gone before the handler runs. The
    // log is reached through the fixture, so the fixture must outlive the handler.
    std::function<void(int)> Logger(const std::string& label)
    {
        return [this, label](int) { log.push_back(label); };
    }

    // The dot is looked for first, then the arrow, and anything else is a plain function. "c>g"
    // has no dot and its arrow is at index 1, so the owner is recorder c, the label is "g" and the
    // token is stored as tokens["g"]. Member handlers store no token, since they are removed by
    // owner and method.
    void Apply(const Step& step)
    {
        const std::string& h = step.handler;
        if (auto dot = h.find('.'); dot != std::string::npos)
        {
            if (step.authored)
                event.AddAuthored(R(h.substr(0, dot)), Method(h[dot + 1]));
            else
                event.Add(R(h.substr(0, dot)), Method(h[dot + 1]));
        }
        else if (auto arrow = h.find('>'); arrow != std::string::npos)
        {
            // The label is both the logged text and the key of the token, so a second function
            // with the same label replaces the token of the first.
            const std::string label = h.substr(arrow + 1);
            Engine::HandleTarget* owner = R(h.substr(0, arrow));
            tokens[label] =
                step.authored ? event.AddAuthored(owner, Logger(label)) : event.Add(owner, Logger(label));
        }
        else
            tokens[h] = step.authored ? event.AddAuthored(Logger(h)) : event.Add(Logger(h));
    }

    void Apply(const std::vector<Step>& steps)
    {
        for (const Step& step : steps)
            Apply(step);
    }

    // Raises once and hands back what the handlers logged.
    Log RaiseAndTake(int value = 0)
    {
        // Drops whatever was logged before this raise. The exchange below then leaves the log
        // empty, so consecutive calls return independent results.
        log.clear();
        event.Raise(value);
        return std::exchange(log, {});
    }

    // Members are destroyed in reverse order: the event goes first, then the tokens, the recorders
    // and finally the log. Handlers are therefore gone before the objects they point to.
    Log log;
    std::map<std::string, std::unique_ptr<Recorder>> recorders;
    std::map<std::string, EventToken> tokens;
    Event<int> event;
};

// --- Order ---------------------------------------------------------------------------------

struct OrderCase
{
    const char* name;
    std::vector<Step> steps;
    Log expected;
};
// GoogleTest finds this by argument-dependent lookup and prints the case name in its messages,
// where it would otherwise dump the bytes of the struct.
void PrintTo(const OrderCase& c, std::ostream* os)
{
    *os << c.name;
}

class EventOrder : public EventFixture, public testing::WithParamInterface<OrderCase>
{
};

TEST_P(EventOrder, HandlersRunInSubscriptionOrderAuthoredFirst)
{
    Apply(GetParam().steps);
    EXPECT_EQ(RaiseAndTake(), GetParam().expected);
    EXPECT_EQ(RaiseAndTake(), GetParam().expected) << "a raise changes nothing";
}

// Authored and runtime adds alternate, so authored handlers keep arriving after runtime ones.
// Indices 0, 3, 6 and 9 are authored: f3 is added after f1 and f2 but must run before them, right
// after f0.
std::vector<Step> TenFunctions()
{
    std::vector<Step> steps;
    for (int i = 0; i < 10; ++i)
        steps.push_back({i % 3 == 0 ? kAuthored : kRuntime, "f" + std::to_string(i)});
    return steps;
}

// The last argument turns each case name into part of the test name, so names must be unique
// within the table and use only characters GoogleTest accepts.
INSTANTIATE_TEST_SUITE_P(
    Table, EventOrder,
    testing::Values(
        OrderCase{
            "MixedFormsKeepOneOrder",
            {{kRuntime, "a.A"}, {kRuntime, "f"}, {kRuntime, "b.B"}, {kRuntime, "c>g"}, {kRuntime, "a.B"}},
            {"a.A", "f", "b.B", "g", "a.B"}},
        OrderCase{
            "AuthoredBeforeRuntimeWhateverTheOrderOfAdding",
            {{kRuntime, "a.A"}, {kAuthored, "f"}, {kRuntime, "b.B"}, {kAuthored, "c.A"}, {kAuthored, "c>g"}},
            {"f", "c.A", "g", "a.A", "b.B"}},
        OrderCase{"DuplicateAddRunsTwice",
                  {{kRuntime, "a.A"}, {kRuntime, "f"}, {kRuntime, "a.A"}},
                  {"a.A", "f", "a.A"}},
        OrderCase{"MoreHandlersThanTheInlineBuffer",
                  TenFunctions(),
                  {"f0", "f3", "f6", "f9", "f1", "f2", "f4", "f5", "f7", "f8"}}),
    [](const auto& info) { return info.param.name; });

// --- Removal -------------------------------------------------------------------------------

// `remove` is "a.A" for Remove(a, &OnA) or "#f" for Remove(the token of f).
struct RemoveCase
{
    const char* name;
    std::vector<Step> steps;
    std::string remove;
    Log expected;
    int aCalls; // calls of recorder a in the raise after the removal
};
void PrintTo(const RemoveCase& c, std::ostream* os)
{
    *os << c.name;
}

class EventRemove : public EventFixture, public testing::WithParamInterface<RemoveCase>
{
};

// "Most recent" goes by the time of adding, not by the position in the list, and the two differ
// once authored handlers are involved.
TEST_P(EventRemove, TakesOutTheMostRecentEqualOccurrenceOnly)
{
    const RemoveCase& c = GetParam();
    Apply(c.steps);
    // "#g" looks up the token stored under "g". "a.A" is read by fixed positions, owner at 0 and
    // method at 2, so recorder names in this table must be a single letter.
    if (c.remove[0] == '#')
        event.Remove(tokens.at(c.remove.substr(1)));
    else
        event.Remove(R(c.remove.substr(0, 1)), Method(c.remove[2]));

    EXPECT_EQ(RaiseAndTake(), c.expected);
    // The counter starts at 0 and there has been only one raise, so the total is the number of
    // calls in that raise.
    EXPECT_EQ(R("a")->calls, c.aCalls);
    EXPECT_EQ(event.Count(), c.expected.size());
}

// The rows that name another method, another owner or an empty event show that removing something
// absent changes nothing and does not throw.
INSTANTIATE_TEST_SUITE_P(
    Table, EventRemove,
    testing::Values(
        // If the first occurrence went, "f" would run first.
        RemoveCase{"LastOfRuntimeDuplicates",
                   {{kRuntime, "a.A"}, {kRuntime, "f"}, {kRuntime, "a.A"}},
                   "a.A",
                   {"a.A", "f"},
                   1},
        RemoveCase{"OneOfThree",
                   {{kRuntime, "a.A"}, {kRuntime, "a.A"}, {kRuntime, "a.A"}},
                   "a.A",
                   {"a.A", "a.A"},
                   2},
        // Added last but listed first: the authored occurrence goes, so "f" now runs first.
        RemoveCase{"AuthoredAddedAfterRuntime",
                   {{kRuntime, "a.A"}, {kAuthored, "a.A"}, {kAuthored, "f"}},
                   "a.A",
                   {"f", "a.A"},
                   1},
        RemoveCase{"RuntimeAddedAfterAuthored",
                   {{kAuthored, "a.A"}, {kAuthored, "f"}, {kRuntime, "a.A"}},
                   "a.A",
                   {"a.A", "f"},
                   1},
        RemoveCase{"SameOwnerOtherMethodStays", {{kRuntime, "a.A"}}, "a.B", {"a.A"}, 1},
        RemoveCase{"OtherOwnerSameMethodStays", {{kRuntime, "a.A"}}, "b.A", {"a.A"}, 1},
        RemoveCase{"NothingPresent", {}, "a.A", {}, 0},
        RemoveCase{"TokenNamesOneFunction",
                   {{kRuntime, "f"}, {kRuntime, "g"}, {kAuthored, "h"}},
                   "#g",
                   {"h", "f"},
                   0},
        RemoveCase{"TokenOfOwnerBoundFunction", {{kRuntime, "c>g"}, {kRuntime, "a.A"}}, "#g", {"a.A"}, 1}),
    [](const auto& info) { return info.param.name; });

TEST_F(EventFixture, MemberIdentityIgnoresTheStaticTypeOfTheOwnerPointer)
{
    // Both pointers below refer to this one object. The handler is added through Special* and
    // removed through Recorder*, and the event must treat them as the same owner.
    Special special("s", log);
    event.Add(&special, &Recorder::OnA);
    event.Remove(static_cast<Recorder*>(&special), &Recorder::OnA);
    EXPECT_TRUE(event.Empty());
}

TEST_F(EventFixture, TokensNameNothingElse)
{
    Event<int> other;
    const EventToken foreign = other.Add(Logger("other"));
    const EventToken mine = event.Add(Logger("f"));
    // Each token comes from the first Add on its event, so numbering that restarted for each event
    // would make them equal and let one event's token remove another's handler.
    EXPECT_NE(foreign, mine);

    event.Remove(foreign);
    event.Remove(EventToken{});
    EXPECT_EQ(RaiseAndTake(), Log{"f"});

    event.Remove(mine);
    // The second removal uses a token whose handler is already gone and must do nothing.
    event.Remove(mine);
    EXPECT_TRUE(event.Empty());
    EXPECT_EQ(other.Count(), 1u);
}

// --- Changes made by handlers during a raise -----------------------------------------------

struct DuringRaiseCase
{
    const char* name;
    std::string hookOwner; // whose OnA/OnB hook acts: "a" (runs first) or "b"
    // Takes the fixture as an argument because the table is built before any fixture exists, so
    // there is nothing to capture yet.
    std::function<void(EventFixture&)> action;
    Log first;  // the raise in which the handler acts
    Log second; // the raise after it
};
void PrintTo(const DuringRaiseCase& c, std::ostream* os)
{
    *os << c.name;
}

class EventDuringRaise : public EventFixture, public testing::WithParamInterface<DuringRaiseCase>
{
public:
    static void RemoveA(EventFixture& f) { f.event.Remove(f.R("a"), &Recorder::OnA); }
    static void RemoveB(EventFixture& f) { f.event.Remove(f.R("b"), &Recorder::OnB); }
    static void AddC(EventFixture& f) { f.event.Add(f.R("c"), &Recorder::OnA); }
    static void AddAuthoredC(EventFixture& f) { f.event.AddAuthored(f.R("c"), &Recorder::OnA); }
    static void Clear(EventFixture& f) { f.event.Clear(); }
};

// The first raise shows what the running walk sees while a handler changes the list, and the
// second shows the list that the change left behind.
TEST_P(EventDuringRaise, TheRaiseWalksTheListAsItWasAtTheStart)
{
    const DuringRaiseCase& c = GetParam();
    Apply({{kRuntime, "a.A"}, {kRuntime, "b.B"}});
    std::function<void()> hook = [this, &c] { c.action(*this); };
    (c.hookOwner == "a" ? R("a")->hookA : R("b")->hookB) = hook;

    EXPECT_EQ(RaiseAndTake(), c.first);
    // With the hooks off, the second raise only observes the list and does not change it again.
    R("a")->hookA = nullptr;
    R("b")->hookB = nullptr;
    EXPECT_EQ(RaiseAndTake(), c.second);
}

INSTANTIATE_TEST_SUITE_P(
    Table, EventDuringRaise,
    testing::Values(
        DuringRaiseCase{"RemovesItself", "a", EventDuringRaise::RemoveA, {"a.A", "b.B"}, {"b.B"}},
        DuringRaiseCase{"RemovesALaterHandler", "a", EventDuringRaise::RemoveB, {"a.A", "b.B"}, {"a.A"}},
        DuringRaiseCase{"RemovesAnEarlierHandler", "b", EventDuringRaise::RemoveA, {"a.A", "b.B"}, {"b.B"}},
        DuringRaiseCase{"AddsAHandler", "a", EventDuringRaise::AddC, {"a.A", "b.B"}, {"a.A", "b.B", "c.A"}},
        DuringRaiseCase{"AddsAnAuthoredHandler",
                        "b",
                        EventDuringRaise::AddAuthoredC,
                        {"a.A", "b.B"},
                        {"c.A", "a.A", "b.B"}},
        DuringRaiseCase{"ClearsTheEvent", "a", EventDuringRaise::Clear, {"a.A", "b.B"}, {}}),
    [](const auto& info) { return info.param.name; });

// --- Dead owners ---------------------------------------------------------------------------

struct DeadOwnerCase
{
    const char* name;
    std::vector<Step> steps;
    std::function<void(EventFixture&)> kill; // before the raise, or from a's hook when duringRaise
    bool duringRaise;
    // Used for both raises, and its size for the live count, so each surviving entry must log
    // exactly once per raise.
    Log expected;
};
void PrintTo(const DeadOwnerCase& c, std::ostream* os)
{
    *os << c.name;
}

class EventDeadOwner : public EventFixture, public testing::WithParamInterface<DeadOwnerCase>
{
public:
    static void KillB(EventFixture& f) { f.R("b")->Kill(); }
    static void KillC(EventFixture& f) { f.R("c")->Kill(); }
    static void KillBAndC(EventFixture& f)
    {
        KillB(f);
        KillC(f);
    }
    // Destroys the recorder while the event still holds an entry for it, so the event has to
    // notice the death without touching the freed object.
    static void FreeB(EventFixture& f) { f.recorders.erase("b"); }
};

// Death takes effect at once, unlike removal, which the raise under way ignores. In the cases that
// kill during the raise, a's handler has already run when its hook kills the others, so the walk
// must check each owner just before its call. No row may kill a, because its hook is reset between
// the raises.
TEST_P(EventDeadOwner, IsSkipped)
{
    const DeadOwnerCase& c = GetParam();
    Apply(c.steps);
    if (c.duringRaise)
        R("a")->hookA = [this, &c] { c.kill(*this); };
    else
        c.kill(*this);

    EXPECT_EQ(RaiseAndTake(), c.expected);
    R("a")->hookA = nullptr;
    EXPECT_EQ(RaiseAndTake(), c.expected);
    // Entries of dead owners are not counted.
    EXPECT_EQ(event.Count(), c.expected.size());
}

INSTANTIATE_TEST_SUITE_P(
    Table, EventDeadOwner,
    testing::Values(DeadOwnerCase{"MemberKilledBefore",
                                  {{kRuntime, "a.A"}, {kRuntime, "b.B"}},
                                  EventDeadOwner::KillB,
                                  false,
                                  {"a.A"}},
                    DeadOwnerCase{"AuthoredMemberKilledBefore",
                                  {{kRuntime, "a.A"}, {kAuthored, "b.B"}},
                                  EventDeadOwner::KillB,
                                  false,
                                  {"a.A"}},
                    DeadOwnerCase{"OwnerBoundFunctionKilledBefore",
                                  {{kRuntime, "c>g"}, {kRuntime, "a.A"}},
                                  EventDeadOwner::KillC,
                                  false,
                                  {"a.A"}},
                    DeadOwnerCase{"MemberFreedBefore",
                                  {{kRuntime, "a.A"}, {kRuntime, "b.B"}},
                                  EventDeadOwner::FreeB,
                                  false,
                                  {"a.A"}},
                    DeadOwnerCase{"KilledByAnEarlierHandler",
                                  {{kRuntime, "a.A"}, {kRuntime, "b.B"}, {kRuntime, "c>g"}, {kRuntime, "f"}},
                                  EventDeadOwner::KillBAndC,
                                  true,
                                  {"a.A", "f"}},
                    // Removed during the raise, so only the copy holds it, and dead by its call.
                    DeadOwnerCase{"KilledAndRemovedByAnEarlierHandler",
                                  {{kRuntime, "a.A"}, {kRuntime, "b.B"}},
                                  [](EventFixture& f)
                                  {
                                      // Removal alone would still let b.B run in this raise, as in
                                      // RemovesALaterHandler. It is the kill that keeps it out of
                                      // the log.
                                      f.event.Remove(f.R("b"), &Recorder::OnB);
                                      f.R("b")->Kill();
                                  },
                                  true,
                                  {"a.A"}}),
    [](const auto& info) { return info.param.name; });

// A dead owner's entry is let go lazily: not at the kill, but at the next raise, add or remove.
TEST_F(EventFixture, DeadOwnerEntriesAreDroppedLazily)
{
    struct Case
    {
        const char* name;
        std::function<void(EventFixture&)> after;
    };
    // The remove row passes a token that names nothing, so the dead entry can only go through the
    // clean-up and not because it was asked for.
    const Case cases[] = {
        {"raise", [](EventFixture& f) { f.event.Raise(0); }},
        {"add", [](EventFixture& f) { f.event.Add([](int) {}); }},
        {"remove", [](EventFixture& f) { f.event.Remove(EventToken{}); }},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        // Shows when the event destroys the handler: the count is 2 while the stored lambda holds
        // its copy and 1 once that lambda is gone.
        auto watch = std::make_shared<int>(0);
        Recorder owner("o", log);
        event.Add(&owner, [watch](int) {});
        owner.Kill();
        EXPECT_EQ(event.Count(), 0u);
        EXPECT_EQ(watch.use_count(), 2) << "still held until the event next looks";
        c.after(*this);
        EXPECT_EQ(watch.use_count(), 1);
        // The add case leaves a live handler behind, and the next case expects a count of 0.
        event.Clear();
    }
}

// An owner already dead when its handler is added: the entry is let go at that add, whether the
// owner died before or after the event last looked at its list.
TEST_F(EventFixture, HandlerOfADeadOwnerIsLetGoAtItsAdd)
{
    const bool lookFirstCases[] = {false, true};
    for (bool lookFirst : lookFirstCases)
    {
        SCOPED_TRACE(lookFirst ? "the event looked after the kill" : "the kill came last");
        auto watch = std::make_shared<int>(0);
        Recorder owner("o", log);
        owner.Kill();
        // This add makes the event look at its list after the kill, so no owner has died since its
        // last look when the dead owner's handler arrives. Clean-up triggered only by a new death
        // would miss that entry.
        if (lookFirst) event.Add([](int) {});
        event.Add(&owner, [watch](int) {});
        EXPECT_EQ(watch.use_count(), 1);
        // The 1 is the empty handler added first; the dead owner's handler is never counted.
        EXPECT_EQ(event.Count(), lookFirst ? 1u : 0u);
        event.Clear();
    }
}

// --- Exceptions, nesting, lifetime ---------------------------------------------------------

TEST_F(EventFixture, ThrowingHandlerStopsTheRaiseAndReachesTheRaiser)
{
    // The steps are applied in two parts to place the throwing handler between a.A and b.B.
    Apply({{kRuntime, "a.A"}});
    const EventToken thrower = event.Add([](int) { throw std::runtime_error("boom"); });
    Apply({{kRuntime, "b.B"}});

    log.clear();
    // Raised directly, because the exception would leave RaiseAndTake before it could return the
    // log.
    EXPECT_THROW(event.Raise(0), std::runtime_error);
    EXPECT_EQ(log, Log{"a.A"});

    // Once the thrower is gone a full raise works, which shows that the exception left the event
    // usable and the other handlers in place.
    event.Remove(thrower);
    EXPECT_EQ(RaiseAndTake(), (Log{"a.A", "b.B"}));
}

TEST_F(EventFixture, NestedRaiseWalksItsOwnCopy)
{
    // Declared before the first handler, which captures it by reference. It gets its value below,
    // before any raise reads it.
    EventToken second;
    event.Add(
        [&](int v)
        {
            log.push_back("first:" + std::to_string(v));
            // Only the outer raise, with value 0, goes further; without this check the nested
            // raise would recurse without end.
            if (v == 0)
            {
                event.Remove(second); // gone for the inner raise, still in the outer one's copy
                event.Raise(1);
            }
        });
    second = event.Add([&](int v) { log.push_back("second:" + std::to_string(v)); });
    event.Add([&](int v) { log.push_back("third:" + std::to_string(v)); });

    // The outer walk holds first, second and third. Its first handler removes second and raises 1,
    // so the inner walk logs first:1 and third:1 before the outer one resumes with second:0 and
    // third:0.
    EXPECT_EQ(RaiseAndTake(), (Log{"first:0", "first:1", "third:1", "second:0", "third:0"}));
    EXPECT_EQ(event.Count(), 2u);
}

TEST_F(EventFixture, HandlerMayDestroyTheEvent)
{
    auto owned = std::make_unique<Event<int>>();
    // Destroys the event, and the list holding this very lambda, while the lambda is running. The
    // raise must keep its handlers alive by itself and must not touch the event afterwards, yet
    // b.B still has to be called.
    owned->Add([&](int) { owned.reset(); });
    owned->Add(R("b"), &Recorder::OnB);
    owned->Add(R("a"), &Recorder::OnA);
    R("a")->Kill(); // a dead entry makes the raise want to prune afterwards

    owned->Raise(0);
    EXPECT_EQ(owned, nullptr);
    EXPECT_EQ(log, Log{"b.B"});
}

TEST_F(EventFixture, BadHandlersAreRefused)
{
    // A typed null pointer, since a bare nullptr would not tell the compiler which owner class is
    // meant.
    Recorder* none = nullptr;
    EXPECT_THROW(event.Add(none, &Recorder::OnA), std::invalid_argument);
    EXPECT_THROW(event.AddAuthored(none, &Recorder::OnA), std::invalid_argument);
    EXPECT_THROW(event.Add(R("a"), static_cast<void (Recorder::*)(int)>(nullptr)), std::invalid_argument);
    EXPECT_THROW(event.Add(Event<int>::Function{}), std::invalid_argument);
    EXPECT_THROW(event.Add(R("a"), Event<int>::Function{}), std::invalid_argument);
    EXPECT_THROW(event.Add(static_cast<Engine::HandleTarget*>(nullptr), Logger("f")), std::invalid_argument);
    // A refused add must leave no entry behind.
    EXPECT_TRUE(event.Empty());
}

TEST(EventArguments, ReferencesReachEveryHandler)
{
    Event<int&, const std::string&> event;
    event.Add([](int& n, const std::string& s) { n += static_cast<int>(s.size()); });
    event.Add([](int& n, const std::string&) { n *= 10; });
    int n = 1;
    // The handlers work on the caller's n in turn: 1 + 3 = 4, then 4 * 10 = 40. The reverse order
    // would give 13, and handlers working on copies would leave n at 1.
    event(n, std::string("abc"));
    EXPECT_EQ(n, 40);
}

TEST(EventArguments, NoArguments)
{
    // Declared before the event, so the owner outlives the handlers that refer to it.
    struct Clicker : Engine::HandleTarget
    {
        void OnClick() { ++clicks; }
        int clicks = 0;
    } clicker;
    Event<> onClick;
    onClick.Add(&clicker, &Clicker::OnClick);
    onClick.Add([&] { ++clicker.clicks; });
    onClick();
    onClick.Remove(&clicker, &Clicker::OnClick);
    onClick.Raise();
    // The first raise calls both the member and the lambda, giving 2. After the member is removed
    // the second raise adds 1. The call operator and Raise are used once each, so both must reach
    // the handlers.
    EXPECT_EQ(clicker.clicks, 3);
}

} // namespace
