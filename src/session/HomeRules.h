#pragma once

// The rules behind the home screen's pages and the album drops, apart from the screens that show
// them: opening the chest, the chance drop of an album item after a match, collecting an item,
// unlocking a stamp, claiming a full stamp and taking a milestone. Each is one change through the
// player data facade; the screens call these and redraw from the profile, and windowless tools
// (the bot, the profile tools) call them the same way. Main thread only.

#include <cstdint>
#include <optional>
#include <span>
#include <string>

#include "profile/RewardModel.h"
#include "session/HomeContent.h"

namespace tarvo {

class HomeRules {
public:
    HomeRules() = delete;

    struct Drop {
        std::int32_t packageIndex = 0;
        std::int32_t itemIndex = 0;

        friend bool operator==(const Drop&, const Drop&) = default;
    };

    // Spends cost stars for a chest, prepared as a pending "chest:" reward; a chest already
    // pending keeps its key and spends nothing more. The key to offer, or none when the profile
    // refused ("Insufficient stars.") or is not ready.
    [[nodiscard]] static std::optional<std::string> OpenChest(
        std::int32_t cost, std::span<const TarvoIntegration::RewardModel> rewards);

    // The chance drop after a match at that level: the item is drawn first, always; below level 5
    // nothing drops; stamp 0 from level 5, 0 or 1 from 10, 0 to 2 from 20. None when the drawn
    // item is already collected.
    [[nodiscard]] static std::optional<Drop> DrawDrop(std::int32_t currentLevel);

    // Marks "Stamp<p>_<i>" collected and recounts the stamp's progress over the album's items.
    // True only when this call stored it (false when it was collected before, or refused).
    static bool CollectItem(
        std::int32_t packageIndex, std::int32_t itemIndex, std::span<const AlbumItem> items);

    // A locked stamp whose level is reached becomes collecting. True when this call stored it.
    static bool UnlockStamp(const StampData& stamp, std::int32_t currentLevel);

    // A collecting stamp with every item: finished, its reward prepared under "stamp:" + id. The
    // key, or none when the profile refused ("Stamp is not ready.").
    [[nodiscard]] static std::optional<std::string> ClaimStamp(
        std::int32_t stampID, std::span<const TarvoIntegration::RewardModel> rewards);

    // A reached milestone's reward, prepared under "milestone:" + id; one that is taken and still
    // pending offers its key again. None when there is nothing to show.
    [[nodiscard]] static std::optional<std::string> TakeMilestone(const MileStoneItem& item,
        std::int32_t currentLevel, std::span<const TarvoIntegration::RewardModel> rewards);

    [[nodiscard]] static std::string ItemKey(std::int32_t packageIndex, std::int32_t itemIndex);
    [[nodiscard]] static std::string MilestoneKey(std::int32_t mileStoneID);
    [[nodiscard]] static std::string StampKey(std::int32_t stampID);
};

} // namespace tarvo
