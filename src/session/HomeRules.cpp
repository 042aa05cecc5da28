/*
 * Applies the rules for chests, album stamps and milestones to the player's profile. Actions that
 * pay a reward give PlayerData::Prepare a key, the reward and a change that throws when its
 * conditions fail, and they return the key on success. Collecting and unlocking pay nothing and go
 * through PlayerData::Update. A stamp moves from state 0 to 1 in UnlockStamp, gains progress in
 * CollectItem, and reaches state 2 in ClaimStamp.
 */
#include "session/HomeRules.h"

#include "platform/Errors.h"
#include "platform/Random.h"
#include "profile/PlayerData.h"
#include "profile/ProfileFields.h"

#include <fmt/format.h>

namespace tarvo {

using TarvoIntegration::PlayerData;
using TarvoIntegration::ProfileFields;

namespace {

// A counter of the working copy, or 0 when it is absent.
std::int32_t CounterOr0(const platform::Json& working, const std::string& key)
{
    // Both the section and the key are tested first, so an absent counter never reaches
    // ProfileFields::Integer.
    const auto integers = working.find("integers");
    if (integers == working.end() || !integers->contains(key)) {
        return 0;
    }
    return ProfileFields::Integer(working, key);
}

// The facade's Rewards raises for a list the profile would refuse; a screen gets none instead.
std::optional<platform::Json> RewardObject(std::span<const TarvoIntegration::RewardModel> rewards)
{
    try {
        return PlayerData::Rewards(rewards);
    } catch (const platform::Error&) {
        return std::nullopt;
    }
}

} // namespace

// The package index is the stamp id: CollectItem writes StampProgress under the one and ClaimStamp
// reads it under the other. Item 7 of stamp 0 is "Stamp0_7".
std::string HomeRules::ItemKey(std::int32_t packageIndex, std::int32_t itemIndex)
{
    return fmt::format("Stamp{}_{}", packageIndex, itemIndex);
}

std::string HomeRules::MilestoneKey(std::int32_t mileStoneID)
{
    return fmt::format("milestone:{}", mileStoneID);
}

std::string HomeRules::StampKey(std::int32_t stampID)
{
    return fmt::format("stamp:{}", stampID);
}

std::optional<std::string> HomeRules::OpenChest(
    std::int32_t cost, std::span<const TarvoIntegration::RewardModel> rewards)
{
    if (!PlayerData::IsReady()) {
        return std::nullopt;
    }
    // A chest that is still pending keeps its key, so a repeated call refers to the same opening.
    // Only a new opening draws a new id.
    const std::optional<std::string> pending = PlayerData::Pending("chest:");
    const std::string key = pending ? *pending : "chest:" + platform::NewRandomId();
    const std::optional<platform::Json> reward = RewardObject(rewards);
    if (!reward) {
        return std::nullopt;
    }
    const bool prepared = PlayerData::Prepare(key, *reward, [cost](platform::Json& working) {
        const std::int32_t stars = CounterOr0(working, "Star");
        // The balance is read from the working copy and tested before it is written. With 30 stars
        // and a cost of 10, 20 remain. A cost of zero or less is refused, since a negative one
        // would add stars.
        if (cost <= 0 || stars < cost) {
            throw platform::InvalidOperationError("Insufficient stars.");
        }
        ProfileFields::SetInteger(working, "Star", stars - cost);
    });
    return prepared ? std::optional<std::string>(key) : std::nullopt;
}

std::optional<HomeRules::Drop> HomeRules::DrawDrop(std::int32_t currentLevel)
{
    // Drawn before the level test, so each call uses up this random number even when nothing can
    // drop.
    const std::int32_t itemIndex = platform::Random::Range(0, HomeContent::ItemsPerStamp);
    if (currentLevel < 5) {
        return std::nullopt;
    }
    std::int32_t packageIndex = 0;
    // Levels 5 to 9 stay with package 0, and the range of packages widens at 10 and again at 20.
    if (currentLevel >= 20) {
        packageIndex = platform::Random::Range(0, 3);
    } else if (currentLevel >= 10) {
        packageIndex = platform::Random::Range(0, 2);
    }
    // An item the player already has is not drawn again, so drops grow rarer as the album fills.
    if (!PlayerData::IsReady() || PlayerData::GetInt(ItemKey(packageIndex, itemIndex), 0) != 0) {
        return std::nullopt;
    }
    return Drop{packageIndex, itemIndex};
}

bool HomeRules::CollectItem(
    std::int32_t packageIndex, std::int32_t itemIndex, std::span<const AlbumItem> items)
{
    const std::string key = ItemKey(packageIndex, itemIndex);
    if (!PlayerData::IsReady() || PlayerData::GetInt(key, 0) == 1) {
        return false;
    }
    // The change captures its own copy of the list, because a span would depend on the caller's
    // storage.
    const std::vector<AlbumItem> counted(items.begin(), items.end());
    return PlayerData::Update(
        "stamp_collect",
        [key, packageIndex, counted](platform::Json& working) {
            // The new item is marked before the count, so it is included. Counting afresh instead
            // of adding one keeps the progress equal to the marks: with items 0 and 1 held, item 5
            // gives 3.
            ProfileFields::SetInteger(working, key, 1);
            std::int32_t collected = 0;
            for (const AlbumItem& item : counted) {
                collected += CounterOr0(working, ItemKey(packageIndex, item.cellID)) == 1 ? 1 : 0;
            }
            ProfileFields::SetInteger(working, fmt::format("StampProgress{}", packageIndex), collected);
        },
        true, true);
}

bool HomeRules::UnlockStamp(const StampData& stamp, std::int32_t currentLevel)
{
    if (stamp.stampState != 0 || currentLevel < stamp.levelUnlock) {
        return false;
    }
    const std::string key = fmt::format("StampState{}", stamp.stampID);
    return PlayerData::Update(
        "stamp_unlock",
        [key](platform::Json& working) {
            // The stamp passed in holds only a display copy. Testing the stored state again keeps
            // a collecting or finished stamp from being set back to 1.
            if (CounterOr0(working, key) <= 0) {
                ProfileFields::SetInteger(working, key, 1);
            }
        },
        false, true);
}

std::optional<std::string> HomeRules::ClaimStamp(
    std::int32_t stampID, std::span<const TarvoIntegration::RewardModel> rewards)
{
    const std::string key = StampKey(stampID);
    const std::optional<platform::Json> reward = RewardObject(rewards);
    if (!reward) {
        return std::nullopt;
    }
    const bool prepared = PlayerData::Prepare(key, *reward, [stampID](platform::Json& working) {
        const std::string progress = fmt::format("StampProgress{}", stampID);
        const std::string state = fmt::format("StampState{}", stampID);
        // Needs all eight items and state 1. The move to state 2 makes a second claim fail this
        // test.
        if (CounterOr0(working, progress) != HomeContent::ItemsPerStamp || CounterOr0(working, state) != 1) {
            throw platform::InvalidOperationError("Stamp is not ready.");
        }
        ProfileFields::SetInteger(working, state, 2);
        ProfileFields::SetInteger(working, fmt::format("IsStampClaim{}", stampID), 1);
    });
    return prepared ? std::optional<std::string>(key) : std::nullopt;
}

std::optional<std::string> HomeRules::TakeMilestone(const MileStoneItem& item, std::int32_t currentLevel,
    std::span<const TarvoIntegration::RewardModel> rewards)
{
    const std::string key = MilestoneKey(item.mileStoneID);
    // Comes before the tests below, so a reward that is prepared but still pending gives its key
    // back even if gotReward is already set.
    if (PlayerData::PendingRewards(key)) {
        return key;
    }
    if (item.gotReward != 0 || currentLevel < item.levelUnlock) {
        return std::nullopt;
    }
    const std::optional<platform::Json> reward = RewardObject(rewards);
    if (!reward) {
        return std::nullopt;
    }
    const std::int32_t levelUnlock = item.levelUnlock;
    const std::string got = fmt::format("GotReward{}", item.mileStoneID);
    const bool prepared = PlayerData::Prepare(key, *reward, [levelUnlock, got](platform::Json& working) {
        // Repeats the test on the working copy, since the item and level passed in may be out of
        // date. A missing level counts as 0 and fails for an unlock level of 1 or more.
        if (CounterOr0(working, "Level") < levelUnlock || CounterOr0(working, got) == 1) {
            throw platform::InvalidOperationError("Milestone is not available.");
        }
        ProfileFields::SetInteger(working, got, 1);
    });
    return prepared ? std::optional<std::string>(key) : std::nullopt;
}

} // namespace tarvo
