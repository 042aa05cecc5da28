#pragma once

// One reward of the editor's reward lists (wheel segments, chests, rank and milestone rewards).
// In a reward object COIN is item "1" and any other type t is item 100 + t.

#include <cstdint>

namespace TarvoIntegration {

enum class RewardType : std::int32_t {
    COIN = 0,
    HINT = 1,
    SHUFFLE = 2,
    FREEZE = 3,
};

struct RewardModel {
    RewardType rewardType = RewardType::COIN;
    std::int32_t rewardValue = 0;

    friend bool operator==(const RewardModel&, const RewardModel&) = default;
};

} // namespace TarvoIntegration
