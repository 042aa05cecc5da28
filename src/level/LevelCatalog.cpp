/*
 * Decides which level record a player's progress plays. Load passes each asset of the installed
 * source through SkipReason, keys the accepted ones in Levels by the number in their name, then
 * rebuilds ReplayPool from them. Resolve calls Load whenever Levels is empty, answers from Levels
 * when the number exists and from the pool otherwise. The state is static and shared by every
 * caller, so UseSource must run before the first Resolve.
 */
#include "level/LevelCatalog.h"

#include <algorithm>
#include <optional>
#include <string>

#include "level/LevelAssetSource.h"
#include "platform/Errors.h"
#include "platform/Text.h"

namespace tarvo {

namespace {

constexpr std::int32_t kReplayFromLevel = 10;

} // namespace

std::optional<std::string> LevelCatalog::SkipReason(const LevelAsset& asset, LevelAssetSource& from)
{
    // The rules in the order the catalog applies them.
    if (LevelNumberOf(asset.name) < 1) {
        return "the name is not Level followed by a level number of at least 1";
    }
    const LevelData& data = asset.data;
    if (data.ID < 1 || data.sceneID < 1 || data.totalProductCount < 1) {
        return "ID, sceneID and totalProductCount must each be at least 1";
    }
    if (data.time <= 0 && data.time != LevelData::kDefaultTime) {
        return "time must be above 0, or -1 for the default";
    }
    if (!from.TemplateExists(ScenePath(data.sceneID))) {
        return "its shelf scene " + ScenePath(data.sceneID) + " is missing";
    }
    return std::nullopt;
}

std::string LevelCatalog::ScenePath(std::int32_t sceneID)
{
    const std::string id = std::to_string(sceneID);
    return "Shelves/" + id + "/Scene" + id;
}

std::int32_t LevelCatalog::LevelNumberOf(std::string_view assetName)
{
    constexpr std::string_view prefix = "Level";
    if (!assetName.starts_with(prefix)) {
        return 0;
    }
    const auto number = platform::ParseInt32(assetName.substr(prefix.size()));
    // 0 can stand for a bad name because level numbers start at 1: Level0 and LevelA both give 0,
    // which SkipReason rejects.
    return number && *number >= 1 ? *number : 0;
}

void LevelCatalog::UseSource(std::unique_ptr<LevelAssetSource> newSource)
{
    source = std::move(newSource);
    Levels.clear();
    ReplayPool.clear();
    // Load only ever raises lastLevel, so a value left from the old source would shift the replay
    // index in Resolve.
    lastLevel = 0;
}

void LevelCatalog::Load()
{
    if (!source) {
        return;
    }
    for (const LevelAsset& asset : source->LoadLevelAssets()) {
        if (SkipReason(asset, *source)) {
            continue;
        }
        const std::int32_t number = LevelNumberOf(asset.name);
        // The number in the asset's name is the key, never the record's ID; a later asset with
        // the same number replaces an earlier one.
        Levels[number] = asset.data;
        lastLevel = std::max(lastLevel, number);
    }
    ReplayPool.clear();
    for (const auto& [number, data] : Levels) {
        if (number > kReplayFromLevel) {
            ReplayPool.push_back(data);
        }
    }
    // With no level above 10 every level goes in, so the pool is filled whenever Load has filled
    // Levels and Resolve has no division by 0.
    if (ReplayPool.empty()) {
        for (const auto& [number, data] : Levels) {
            ReplayPool.push_back(data);
        }
    }
}

LevelData LevelCatalog::Resolve(std::int32_t progress)
{
    if (Levels.empty()) {
        Load();
    }
    if (Levels.empty()) {
        throw platform::InvalidOperationError("No valid level assets.");
    }
    const std::int32_t key = std::max<std::int32_t>(1, progress);
    if (const auto found = Levels.find(key); found != Levels.end()) {
        return found->second;
    }
    // 64-bit so that the distance past the last level cannot overflow near the top of the range.
    const auto n = static_cast<std::int64_t>(ReplayPool.size());
    // With levels 1 to 12 the pool holds 11 and 12: progress 13 gives (13 - 12 - 1) % 2 = 0, level
    // 11, and 14 gives level 12. In a gap the count starts from level 1 instead.
    const std::int64_t index
        = key > lastLevel ? (std::int64_t{key} - lastLevel - 1) % n : (std::int64_t{key} - 1) % n;
    return ReplayPool[static_cast<std::size_t>(index)];
}

} // namespace tarvo
