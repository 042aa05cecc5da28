#pragma once

// The process-wide map from any level number the player reaches to the record to play. Authored
// levels are played by their number; numbers past the last authored level (and gaps in the
// numbering) cycle through a replay pool of the levels above 10.

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "level/LevelAssetSource.h"
#include "level/LevelData.h"

namespace tarvo {

class LevelCatalog {
public:
    // Level number (from the asset's name) to record, ascending.
    static inline std::map<std::int32_t, LevelData> Levels;
    static inline std::vector<LevelData> ReplayPool;
    static inline std::int32_t lastLevel = 0;

    // The record for level number progress (below 1 counts as 1). Loads on first use; raises
    // InvalidOperationError "No valid level assets." when nothing valid was found.
    [[nodiscard]] static LevelData Resolve(std::int32_t progress);

    // Reads every level asset from the source, keeps the valid ones and builds the replay pool.
    static void Load();

    // Installs where the catalog reads from and forgets what it had loaded, so that the next
    // Resolve loads from the new source. Without one there are no levels; the board installs the
    // engine's assets (EngineLevelSource) before its first Resolve.
    static void UseSource(std::unique_ptr<LevelAssetSource> source);
    [[nodiscard]] static bool HasSource() noexcept { return source != nullptr; }

    // Why Load skips a level asset read from source (invalid levels are skipped silently in the
    // game; the asset check lists them); nothing when it is accepted.
    [[nodiscard]] static std::optional<std::string> SkipReason(
        const LevelAsset& asset, LevelAssetSource& from);

    // The shelf scene template path of a scene id: "Shelves/<id>/Scene<id>".
    [[nodiscard]] static std::string ScenePath(std::int32_t sceneID);

    // The level number an asset name stands for ("Level007" is 7), or 0 when the name is not
    // "Level" followed by a decimal number of at least 1.
    [[nodiscard]] static std::int32_t LevelNumberOf(std::string_view assetName);

private:
    static inline std::unique_ptr<LevelAssetSource> source;
};

} // namespace tarvo
