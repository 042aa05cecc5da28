#pragma once

// Importer of the ranking sheet: rank, player name and score per row after four header rows,
// written out as the RankData asset.

#include <filesystem>
#include <string>
#include <vector>

#include "level/RankData.h"
#include "platform/engine/Component.h"

namespace tarvo {

class RankParser final : public platform::Component {
public:
    std::string levelCsvFile;
    std::vector<std::vector<std::string>> dataArr;
    std::vector<RankDataModel> rankDataList;

    // Starts with an empty list and parses the table, as the importer does when it starts.
    void Start();

    // Columns 0 rankID, 1 userName (as is), 2 score. A missing cell leaves its field empty or 0;
    // a cell that is not an integer raises FormatError and keeps the rows before.
    void ParseData();

    // Writes the parsed rows as the RankData asset at path. Raises IoError when it cannot.
    void CreateDataFile(const std::filesystem::path& path) const;

    static constexpr std::size_t kHeaderRows = 4;

protected:
    // An importer placed in a scene parses its table when it starts; the import tool calls
    // Start itself.
    void OnStart() override { Start(); }
};

} // namespace tarvo
