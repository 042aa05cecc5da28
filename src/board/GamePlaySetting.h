#pragma once

// The game's tuning record (the asset "settings/GamePlaySetting"): place sizes of the board, the
// thresholds of chest, lucky wheel, victory reward and rank, the ranking size and reward lists.

#include <cstdint>
#include <vector>

#include "platform/Json.h"
#include "profile/RewardModel.h"

namespace tarvo {

// The reward record the profile grants from; the tuning record's lists are handed to it as they are.
using RewardModel = TarvoIntegration::RewardModel;

struct GamePlaySetting {
    // Columns of a three-column shelf; the board logic needs 3.
    std::int32_t colSizeMax = 3;
    std::int32_t deptSizeMax = 0;
    // Column spacing, lift of a dragged ware and row spacing, in world units.
    float tileSizeX = 1.0f;
    float tileSizeY = 1.0f;
    float tileSizeZ = 1.0f;
    std::int32_t openChestNumber = 0;
    std::int32_t luckySpinProgressMax = 0;
    std::int32_t rewardVictoryProgressMax = 0;
    std::int32_t rankStep = 0;
    std::int32_t rankRewardBonus = 0;
    std::int32_t rankingSize = 0;
    std::vector<RewardModel> openChestReward;
    std::vector<RewardModel> unlockStampReward;
    std::vector<RewardModel> rewardPackage1;
    std::vector<RewardModel> rewardPackage2;
    std::vector<RewardModel> rewardPackage3;

    // Reads the asset; every field must be present with the right kind of value (sizes may be
    // written as integers or decimals). Anything else raises FormatError.
    [[nodiscard]] static GamePlaySetting FromJson(const platform::Json& value);
};

} // namespace tarvo
