/*
 * Turns the settings asset into a complete GamePlaySetting or throws, so a caller never holds a
 * partly read record. FromJson fetches each field through Member and hands it to Int, Float or
 * Rewards, which check the kind of value before they convert it.
 */
#include "board/GamePlaySetting.h"

#include "platform/Errors.h"

namespace tarvo {

namespace {

// The result refers into the given JSON value, so it is valid only as long as that value lives.
const platform::Json& Member(const platform::Json& value, const char* name)
{
    const auto member = value.find(name);
    if (member == value.end()) {
        throw platform::FormatError("A game play setting is missing.");
    }
    return *member;
}

// Two checks, because a whole number can still be too large: 3000000000 passes the first and fails
// the second.
std::int32_t Int(const platform::Json& value)
{
    if (!platform::IsIntegerToken(value)) {
        throw platform::FormatError("A game play setting is not an integer.");
    }
    const auto number = platform::Int32Value(value);
    if (!number) {
        throw platform::FormatError("A game play setting is outside the 32-bit range.");
    }
    return *number;
}

// Accepts both 2 and 2.5. Large whole numbers are rounded to what a float can hold, so 16777217
// becomes 16777216.
float Float(const platform::Json& value)
{
    if (platform::IsIntegerToken(value)) {
        return static_cast<float>(value.get<std::int64_t>());
    }
    if (platform::IsDecimalToken(value)) {
        return static_cast<float>(platform::DecimalValue(value));
    }
    throw platform::FormatError("A game play setting is not a number.");
}

// Keeps the order of the asset. An empty array gives an empty list, while one bad entry rejects
// the whole list.
std::vector<RewardModel> Rewards(const platform::Json& value)
{
    if (!value.is_array()) {
        throw platform::FormatError("A reward list is not an array.");
    }
    std::vector<RewardModel> rewards;
    for (const platform::Json& entry : value) {
        if (!entry.is_object()) {
            throw platform::FormatError("A reward is not an object.");
        }
        const std::int32_t type = Int(Member(entry, "rewardType"));
        // The cast below checks nothing itself, so the range 0 to 3 has to be enforced first.
        if (type < 0 || type > 3) {
            throw platform::FormatError("A reward type is unknown.");
        }
        rewards.push_back(
            RewardModel{static_cast<TarvoIntegration::RewardType>(type), Int(Member(entry, "rewardValue"))});
    }
    return rewards;
}

} // namespace

GamePlaySetting GamePlaySetting::FromJson(const platform::Json& value)
{
    if (!value.is_object()) {
        throw platform::FormatError("The game play settings are not an object.");
    }
    // Braced initializers run in written order, so with several bad fields the first one listed
    // here raises the error.
    return GamePlaySetting{
        .colSizeMax = Int(Member(value, "colSizeMax")),
        .deptSizeMax = Int(Member(value, "deptSizeMax")),
        .tileSizeX = Float(Member(value, "tileSizeX")),
        .tileSizeY = Float(Member(value, "tileSizeY")),
        .tileSizeZ = Float(Member(value, "tileSizeZ")),
        .openChestNumber = Int(Member(value, "openChestNumber")),
        .luckySpinProgressMax = Int(Member(value, "luckySpinProgressMax")),
        .rewardVictoryProgressMax = Int(Member(value, "rewardVictoryProgressMax")),
        .rankStep = Int(Member(value, "rankStep")),
        .rankRewardBonus = Int(Member(value, "rankRewardBonus")),
        .rankingSize = Int(Member(value, "rankingSize")),
        .openChestReward = Rewards(Member(value, "openChestReward")),
        .unlockStampReward = Rewards(Member(value, "unlockStampReward")),
        .rewardPackage1 = Rewards(Member(value, "rewardPackage1")),
        .rewardPackage2 = Rewards(Member(value, "rewardPackage2")),
        .rewardPackage3 = Rewards(Member(value, "rewardPackage3")),
    };
}

} // namespace tarvo
