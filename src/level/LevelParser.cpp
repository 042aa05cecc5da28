/*
 * Reads the level table into levelDataList and writes single entries out as JSON level assets.
 * Start clears the list and calls ParseData, which only appends; CreateLevelFile works on what has
 * been parsed, so it must come after.
 */
#include "level/LevelParser.h"

#include <fstream>

#include "level/CsvParser2.h"
#include "level/TableCell.h"
#include "platform/Errors.h"

namespace tarvo {

void LevelParser::Start()
{
    levelDataList.clear();
    ParseData();
}

void LevelParser::ParseData()
{
    dataArr = CsvParser2::Parse(levelCsvFile);
    for (std::size_t rowIndex = kHeaderRows; rowIndex < dataArr.size(); ++rowIndex) {
        const std::vector<std::string>& row = dataArr[rowIndex];
        const auto has = [&row](std::size_t column) { return column < row.size(); };
        LevelDataModel model;
        if (has(0)) {
            model.ID = ParseTableInt(row[0]);
        }
        if (has(1)) {
            model.sceneID = ParseTableInt(row[1]);
        }
        if (has(3)) {
            model.time = ParseTableInt(row[3]);
        }
        if (has(6)) {
            model.totalProductCount = ParseTableInt(row[6]);
        }
        // ParseTableInt raises on an empty cell, so the empty test is what lets this column be
        // left blank and stay 0.
        if (has(8) && !row[8].empty()) {
            model.dynamicProductSet = ParseTableInt(row[8]);
        }
        if (has(12)) {
            model.singlePush = ParseTableInt(row[12]);
        }
        if (has(13)) {
            // The sheet keeps a per-round list here ("2|1|0"); only the first round is played.
            const std::string& cell = row[13];
            // For "2|1|0" find gives 1 and first is "2"; without a '|' find gives npos and the
            // whole cell is taken.
            const std::string first = cell.substr(0, cell.find('|'));
            if (!first.empty()) {
                model.roundsEmptyPlaceCount = ParseTableInt(first);
            }
        }
        levelDataList.push_back(model);
    }
}

void LevelParser::CreateLevelFile(std::size_t lvIndex, const std::filesystem::path& folder) const
{
    if (lvIndex >= levelDataList.size()) {
        throw platform::ArgumentError("No parsed level at that index.");
    }
    // The name comes from the row's place, not its ID: index 0 writes Level1.json.
    const std::filesystem::path path = folder / ("Level" + std::to_string(lvIndex + 1) + ".json");
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << platform::WriteIndented(levelDataList[lvIndex].ToLevelData().ToJson()) << '\n';
    // Flushing before the test brings out errors of buffered writes; a failed open shows in the
    // same test.
    out.flush();
    if (!out) {
        throw platform::IoError("A level asset could not be written.");
    }
}

} // namespace tarvo
