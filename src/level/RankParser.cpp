/*
 * Reads the ranking table into rankDataList and writes the whole list out as one JSON asset. Start
 * clears the list before ParseData, which appends, so CreateDataFile comes after it.
 */
#include "level/RankParser.h"

#include <fstream>

#include "level/CsvParser2.h"
#include "level/TableCell.h"
#include "platform/Errors.h"

namespace tarvo {

void RankParser::Start()
{
    rankDataList.clear();
    ParseData();
}

void RankParser::ParseData()
{
    dataArr = CsvParser2::Parse(levelCsvFile);
    for (std::size_t rowIndex = kHeaderRows; rowIndex < dataArr.size(); ++rowIndex) {
        const std::vector<std::string>& row = dataArr[rowIndex];
        RankDataModel model;
        if (!row.empty()) {
            model.rankID = ParseTableInt(row[0]);
        }
        if (row.size() > 1) {
            model.userName = row[1];
        }
        if (row.size() > 2) {
            model.score = ParseTableInt(row[2]);
        }
        // Added only once the whole row has parsed, so a bad score leaves no half-filled row.
        rankDataList.push_back(std::move(model));
    }
}

void RankParser::CreateDataFile(const std::filesystem::path& path) const
{
    const RankData data{rankDataList};
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << platform::WriteIndented(data.ToJson()) << '\n';
    // Pushes buffered bytes out so that the test below sees a late write error.
    out.flush();
    if (!out) {
        throw platform::IoError("The ranking asset could not be written.");
    }
}

} // namespace tarvo
