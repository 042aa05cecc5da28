#pragma once

// Records and hooks the player data facade takes from the layers above it. The profile library
// knows nothing of the game's tuning record or of the toast presenter, so the game hands their
// parts over at start-up.

#include <cstdint>
#include <functional>
#include <string_view>

namespace TarvoIntegration {

// The tuning values that the level settlement and the rank bar use, copied by the game from its
// tuning record (set in the scene editor).
struct ProgressSettings {
    // Settled levels per lucky-wheel spin; must be positive.
    std::int32_t luckySpinProgressMax = 0;
    // Settled levels per victory chest; must be positive.
    std::int32_t rewardVictoryProgressMax = 0;
    // Matches per rank; must be positive.
    std::int32_t rankStep = 0;
    // Coins of a rank reward; a bonus that is not positive fails the commit's validation.
    std::int32_t rankRewardBonus = 0;
};

// Asks for a cloud save of the profile; set by the session bootstrap.
using SaveCloudHook = std::function<void(std::string_view reason, bool urgent)>;

// The toast presenter's entry points the facade uses, installed by the screens layer at start-up.
// Any member may be empty: the toast is then not shown.
struct FeedbackHooks {
    std::function<void(std::string_view message, float seconds)> Show;
    std::function<void(std::int64_t coins)> CoinGain;
    std::function<void(std::int64_t coins)> EnqueueCoinGain;
};

} // namespace TarvoIntegration
