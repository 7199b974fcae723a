#pragma once
// Look-ups over lists of key/value rows (visited in list order, keys compared by ==), a list turned
// into a dictionary, and switching toggle rows so that exactly the objects of one key are on.

#include "engine/core/Log.h"
#include "utility/objects/GenericMapping.h"
#include "utility/objects/ToggleMapping.h"

#include <algorithm>
#include <functional>
#include <unordered_map>
#include <unordered_set>
#include <vector>

namespace Norvale::Objects
{

class GenericMappingUtility
{
public:
    // The value of the first row with `key`, else `fallback`.
    template <class Row>
    static typename Row::Value Get(const std::vector<Row>& list, const typename Row::Key& key,
                                   typename Row::Value fallback = {})
    {
        for (const Row& row : list)
            if (row.key == key) return row.value;
        return fallback;
    }
    template <class Row>
    static typename Row::Value Get(const std::vector<Row>& list,
                                   const std::function<bool(const Row&)>& predicate,
                                   typename Row::Value fallback = {})
    {
        for (const Row& row : list)
            if (predicate && predicate(row)) return row.value;
        return fallback;
    }

    // Calls back with the value of the first row with `key`. False when there is none, or (with
    // `nullCheck`) when that row's value is absent; later rows are not looked at.
    template <class Row>
    static bool ForValue(const std::vector<Row>& list, const typename Row::Key& key,
                         const std::function<void(const typename Row::Value&)>& callback,
                         bool nullCheck = true)
    {
        for (const Row& row : list)
        {
            if (!(row.key == key)) continue;
            if (nullCheck && Detail::IsAbsent(row.value)) return false;
            if (callback) callback(row.value);
            return true;
        }
        return false;
    }

    // A later row with the same key overwrites an earlier one; rows with an absent key are skipped
    // with a warning.
    template <class Row>
    static std::unordered_map<typename Row::Key, typename Row::Value>
    ToDictionary(const std::vector<Row>& list)
    {
        std::unordered_map<typename Row::Key, typename Row::Value> out;
        out.reserve(list.size());
        for (std::size_t i = 0; i < list.size(); ++i)
        {
            if (Detail::IsAbsent(list[i].key))
            {
                Engine::Log::Warning("Invalid key value at index {0} in generic mapping. Can't have null key "
                                     "value in dictionary",
                                     i);
                continue;
            }
            out[list[i].key] = list[i].value;
        }
        return out;
    }
    template <class Range>
    requires(!std::is_same_v<Range, std::vector<typename Range::value_type>>) static auto ToDictionary(
        const Range& rows)
    {
        using Row = typename Range::value_type;
        std::unordered_map<typename Row::Key, typename Row::Value> out;
        for (const Row& row : rows)
        {
            if (Detail::IsAbsent(row.key))
            {
                Engine::Log::Warning(
                    "Invalid key value in generic mapping. Can't have null key value in dictionary");
                continue;
            }
            out[row.key] = row.value;
        }
        return out;
    }

    // Switches the row keyed `toActivate` on and the others off. Plain mode: the last matching row is
    // chosen, other matching rows are left as they are. Persist mode: the first matching row is
    // chosen and every other row is switched off, except for objects it shares with the chosen one.
    // False when no row matches (the others are off all the same).
    template <class TKey>
    static bool SetActiveToggle(const std::vector<ToggleMapping<TKey>>& list, const TKey& toActivate,
                                bool persistStates = false)
    {
        return SetActive(list, toActivate, persistStates, &SwitchObjects, &ObjectsOf);
    }
    template <class TKey>
    static bool SetActiveToggle(const std::vector<ComplexToggleMapping<TKey>>& list, const TKey& toActivate,
                                bool persistStates = false)
    {
        return SetActive(list, toActivate, persistStates, &SwitchTargets, &TargetsOf);
    }

private:
    using Keep = std::unordered_set<const Engine::HandleTarget*>;

    static void SwitchObjects(const std::vector<Engine::Handle<Engine::GameObject>>& objects, bool on,
                              const Keep* keep);
    static void SwitchTargets(const std::vector<ToggleTarget>& targets, bool on, const Keep* keep);
    static Keep ObjectsOf(const std::vector<Engine::Handle<Engine::GameObject>>& objects);
    static Keep TargetsOf(const std::vector<ToggleTarget>& targets);

    template <class Row, class Switch, class Collect>
    static bool SetActive(const std::vector<Row>& list, const typename Row::Key& toActivate,
                          bool persistStates, Switch switchRow, Collect collect)
    {
        const Row* chosen = nullptr;
        if (!persistStates)
        {
            for (const Row& row : list)
            {
                if (row.key == toActivate)
                    chosen = &row;
                else
                    switchRow(row.value, false, nullptr);
            }
        }
        else
        {
            auto it =
                std::find_if(list.begin(), list.end(), [&](const Row& row) { return row.key == toActivate; });
            if (it != list.end()) chosen = &*it;
            const Keep keep = chosen ? collect(chosen->value) : Keep{};
            for (const Row& row : list)
                if (&row != chosen) switchRow(row.value, false, &keep);
        }
        if (!chosen) return false;
        switchRow(chosen->value, true, nullptr);
        return true;
    }
};

} // namespace Norvale::Objects
