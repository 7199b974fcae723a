/*
 * Answers questions about one ad kind from short lists keyed by masks of kinds, and edits those
 * lists. Since a lookup stops at the first entry sharing a kind, Reassign must clear the mask's
 * kinds from older entries, or they would hide the new one at the end. Enabled states and buffer
 * periods share the two templates, while sympathy entries are matched on their primary and kept or
 * dropped whole.
 */
#include "ads/settings/AdsOverrides.h"

#include "engine/data/AssetTypeRegistry.h"

namespace Norvale::Ads
{

TOKIS_ASSET(Norvale::Ads::AdsOverrides, "Norvale.Ads.AdsOverrides");

namespace
{

// The result points into the list, so it is good only until that list is next changed. Null tells
// the caller to use its default.
template <class Mapping> const Mapping* FirstMatch(const std::vector<Mapping>& entries, AdType adType)
{
    for (const Mapping& entry : entries)
        if (SharesKind(entry.key, adType)) return &entry;
    return nullptr;
}

// Takes the mask's kinds out of every entry (dropping those left with none), then appends it.
template <class Mapping, class Value> void Reassign(std::vector<Mapping>& entries, AdType mask, Value value)
{
    if (mask == kNoAdType) return;
    std::vector<Mapping> result;
    result.reserve(entries.size() + 1);
    // Each entry is copied so its key can be trimmed. With mask Interstitial and value 30,
    // "Interstitial, Banner -> 90" becomes "Banner -> 90", and "Interstitial -> 30" follows it.
    for (Mapping entry : entries)
    {
        if (SharesKind(entry.key, mask)) entry.key &= ~mask;
        if (entry.key != kNoAdType) result.push_back(std::move(entry));
    }
    result.emplace_back(mask, value);
    entries = std::move(result);
}

} // namespace

Singleton::AssetSingletonAttribute AdsOverrides::Descriptor()
{
    Singleton::AssetSingletonAttribute descriptor("Norvale/Ads/AdsOverrides");
    descriptor.DuplicateAsset = true;
    return descriptor;
}

bool AdsOverrides::IsAdTypeEnabled(AdType adType) const
{
    const AdEnabledMapping* entry = FirstMatch(specificAdEnabledStates, adType);
    return entry ? entry->value : defaultAdEnabledState;
}

float AdsOverrides::GetAdTypeBufferPeriod(AdType adType) const
{
    const AdTimeMapping* entry = FirstMatch(specificAdBufferPeriod, adType);
    return entry ? entry->value : defaultAdBufferPeriod;
}

const std::vector<AdsOverrides::AdTimeMapping>* AdsOverrides::GetSympatheticBufferPeriods(AdType adType) const
{
    // A matching entry without benefactors still gives a non-null pointer, to an empty list.
    for (const SympathyAdTimeMapping& entry : sympathyAdBufferPeriods)
        if (SharesKind(entry.primary, adType)) return &entry.benefactors;
    return nullptr;
}

void AdsOverrides::SetAdEnabledState(AdType mask, bool state)
{
    Reassign(specificAdEnabledStates, mask, state);
}

void AdsOverrides::SetAdBufferPeriod(AdType mask, float seconds)
{
    Reassign(specificAdBufferPeriod, mask, seconds);
}

void AdsOverrides::SetSympatheticBufferPeriods(
    AdType mask, const std::vector<Objects::GenericMapping<AdType, float>>& periods)
{
    if (mask == kNoAdType) return;
    // A primary is inside the mask when no bit is left outside it: for mask 3, primary 1 goes, but
    // 6 leaves 4 and stays. A primary of 0 would pass that test too, so it is excluded first and
    // its entry kept.
    std::erase_if(sympathyAdBufferPeriods, [mask](const SympathyAdTimeMapping& entry)
                  { return entry.primary != kNoAdType && (entry.primary & ~mask) == kNoAdType; });
    SympathyAdTimeMapping added;
    added.primary = mask;
    for (const auto& period : periods)
        added.benefactors.emplace_back(period.key, period.value);
    sympathyAdBufferPeriods.push_back(std::move(added));
}

} // namespace Norvale::Ads
