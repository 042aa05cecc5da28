#pragma once

// The content of the home screen's pages, set by the game's authors: the stamps of the album
// (ids, names, unlock levels), the eight items every stamp collects (ids and rarity) and the level
// milestones. Read from "settings/Stamps", "settings/Album" and "settings/Milestones"; a broken
// file raises FormatError naming it. Plain records, no views, so windowless tools read them too.

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform/Json.h"
#include "profile/RewardModel.h"

namespace platform {
class Assets;
} // namespace platform

namespace tarvo {

struct GamePlaySetting;

// One stamp of the album, with the display copies of its profile counters.
struct StampData {
    std::int32_t stampID = 0;
    std::string stampName;
    std::int32_t levelUnlock = 1;
    // "StampState" + id: 0 locked, 1 collecting, 2 finished.
    std::int32_t stampState = 0;
    // "StampProgress" + id: items collected, 0 to 8.
    std::int32_t stampProgress = 0;
    // "IsStampClaim" + id.
    std::int32_t isStampClaim = 0;
};

// One item slot of a stamp's album page.
struct AlbumItem {
    std::int32_t cellID = 0;
    // Rarity, 1 to 3 stars.
    std::int32_t rare = 1;
};

struct MileStoneItem {
    std::int32_t mileStoneID = 0;
    std::int32_t levelUnlock = 1;
    // Display copy of "GotReward" + id.
    std::int32_t gotReward = 0;
    // Display copy of the player's level.
    std::int32_t progressValue = 0;
    std::string name;
};

struct HomeContent {
    static constexpr std::int32_t ItemsPerStamp = 8;
    static constexpr std::string_view StampsFile = "settings/Stamps.json";
    static constexpr std::string_view AlbumFile = "settings/Album.json";
    static constexpr std::string_view MilestonesFile = "settings/Milestones.json";

    std::vector<StampData> stamps;
    std::vector<AlbumItem> items;
    std::vector<MileStoneItem> milestones;

    // Stamp ids 0 to n-1 in order, each with a name and an unlock level of at least 1.
    [[nodiscard]] static std::vector<StampData> ReadStamps(
        const platform::Json& value, std::string_view file);
    // Items with ids 0 to 7 in order, rarity 1 to 3.
    [[nodiscard]] static std::vector<AlbumItem> ReadAlbum(const platform::Json& value, std::string_view file);
    // Distinct ids, levels of at least 1, names.
    [[nodiscard]] static std::vector<MileStoneItem> ReadMilestones(
        const platform::Json& value, std::string_view file);
    // The tuning values these pages use: a chest cost and reward thresholds (spin, victory, rank)
    // of at least 1, and reward lists the profile
    // accepts (the chest's, which is the milestones' too, and the full stamp's).
    static void CheckSetting(const GamePlaySetting& setting, std::string_view file);

    // All three files from the assets; FormatError naming the file that is broken or missing.
    [[nodiscard]] static HomeContent Load(platform::Assets& assets);
    // The same, file by file: a broken file leaves its own list empty and adds its reason to errors,
    // so the other pages still fill.
    [[nodiscard]] static HomeContent LoadEach(platform::Assets& assets, std::vector<std::string>& errors);

    // "albums/<stamp + 1>/<item + 1>.png", and the stamp's card picture.
    [[nodiscard]] static std::string ItemPicture(std::int32_t stampID, std::int32_t cellID);
    [[nodiscard]] static std::string CardPicture(std::int32_t stampID);
};

} // namespace tarvo
