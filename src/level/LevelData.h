#pragma once

// The level records: LevelData as the game reads it from a level asset, LevelDataModel as the
// importer builds it from a table row. Both carry the same seven integers.

#include <cstdint>

#include "platform/Json.h"

namespace tarvo {

struct LevelData {
    // 1 selects the fixed tutorial layout; above 1 the board is mixed at random.
    std::int32_t ID = 0;
    // The shelf scene "Shelves/<sceneID>/Scene<sceneID>".
    std::int32_t sceneID = 0;
    // Seconds on the clock; -1 for the default.
    std::int32_t time = 0;
    // Sets of three on the board.
    std::int32_t totalProductCount = 0;
    // ID of the product set to use; kRandomProductSet draws one.
    std::int32_t dynamicProductSet = 0;
    // Least number of rows on every three-column shelf.
    std::int32_t singlePush = 0;
    // Three-column shelves that start with one empty front place.
    std::int32_t roundsEmptyPlaceCount = 0;

    static constexpr std::int32_t kRandomProductSet = 100000;
    static constexpr std::int32_t kDefaultTime = -1;

    bool operator==(const LevelData&) const = default;

    // The record as a level asset: an object with the seven members by their field names.
    [[nodiscard]] platform::Json ToJson() const;
    // Reads a level asset. Every member must be there as an integer token in the 32-bit range;
    // anything else raises FormatError (members it does not know are ignored).
    [[nodiscard]] static LevelData FromJson(const platform::Json& value);
};

struct LevelDataModel {
    std::int32_t ID = 0;
    std::int32_t sceneID = 0;
    std::int32_t time = 0;
    std::int32_t totalProductCount = 0;
    std::int32_t dynamicProductSet = 0;
    std::int32_t singlePush = 0;
    std::int32_t roundsEmptyPlaceCount = 0;

    bool operator==(const LevelDataModel&) const = default;

    [[nodiscard]] LevelData ToLevelData() const
    {
        return LevelData{
            ID, sceneID, time, totalProductCount, dynamicProductSet, singlePush, roundsEmptyPlaceCount};
    }
};

} // namespace tarvo
