#pragma once

// The ranking table that ships with the game: rows imported from the ranking sheet, shown by the
// ranking page (first rankingSize rows all-time, the next rankingSize monthly).

#include <cstdint>
#include <string>
#include <vector>

#include "platform/Json.h"

namespace tarvo {

struct RankDataModel {
    std::int32_t rankID = 0;
    std::string userName;
    std::int32_t score = 0;

    bool operator==(const RankDataModel&) const = default;
};

struct RankData {
    std::vector<RankDataModel> rankDataList;

    // The asset: {"rankDataList": [{"rankID": .., "userName": .., "score": ..}, ...]}.
    [[nodiscard]] platform::Json ToJson() const;
    // Raises FormatError when the asset does not have that shape.
    [[nodiscard]] static RankData FromJson(const platform::Json& value);
};

} // namespace tarvo
