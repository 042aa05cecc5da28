#pragma once

// Importer of the level sheet: turns the comma-separated level table (four header rows, one level
// per row after them) into LevelDataModel records, and writes them out as level assets.

#include <cstddef>
#include <filesystem>
#include <string>
#include <vector>

#include "level/LevelData.h"
#include "platform/engine/Component.h"

namespace tarvo {

class LevelParser final : public platform::Component {
public:
    // The table's text.
    std::string levelCsvFile;
    // The rows as the table reader returned them, header rows included.
    std::vector<std::vector<std::string>> dataArr;
    std::vector<LevelDataModel> levelDataList;

    // Starts with an empty list and parses the table, as the importer does when it starts.
    void Start();

    // Appends one record per row after the header. Columns: 0 ID, 1 sceneID, 3 time,
    // 6 totalProductCount, 8 dynamicProductSet (when not empty), 12 singlePush, 13
    // roundsEmptyPlaceCount (the part before the first '|', when not empty). A missing cell leaves
    // its field at 0; a cell that is not an integer raises FormatError and keeps the rows before.
    void ParseData();

    // Writes levelDataList[lvIndex] as the level asset "Level<lvIndex + 1>.json" in folder.
    // Raises ArgumentError for an index past the list and IoError when the file cannot be written.
    void CreateLevelFile(std::size_t lvIndex, const std::filesystem::path& folder) const;

    static constexpr std::size_t kHeaderRows = 4;

protected:
    // An importer placed in a scene parses its table when it starts; the import tool calls
    // Start itself.
    void OnStart() override { Start(); }
};

} // namespace tarvo
