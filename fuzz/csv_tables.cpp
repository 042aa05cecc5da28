// Feeds arbitrary bytes to the table reader and to both importers built on it. The reader must
// keep every character of the text that is not markup, and the importers either read every row
// after the header or refuse the first bad one (a format error for a cell that is not a number,
// an overflow error for one past the 32-bit range), keeping the rows before it.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

#include "level/CsvParser2.h"
#include "level/LevelParser.h"
#include "level/RankParser.h"
#include "platform/Errors.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string text(reinterpret_cast<const char*>(data), size);
    const auto rows = tarvo::CsvParser2::Parse(text);
    // A cell holds only characters of the text, plus the CR LF a quoted line break becomes.
    std::size_t cellBytes = 0;
    for (const auto& row : rows) {
        for (const auto& cell : row) {
            cellBytes += cell.size();
        }
    }
    if (cellBytes > 2 * text.size() + 2) {
        std::fprintf(stderr, "the table reader made up text\n");
        std::abort();
    }

    const std::size_t dataRows
        = rows.size() > tarvo::LevelParser::kHeaderRows ? rows.size() - tarvo::LevelParser::kHeaderRows : 0;
    tarvo::LevelParser levels;
    levels.levelCsvFile = text;
    try {
        levels.Start();
        if (levels.levelDataList.size() != dataRows) {
            std::fprintf(stderr, "the level importer lost rows\n");
            std::abort();
        }
    } catch (const platform::Error&) {
        if (levels.levelDataList.size() >= dataRows) {
            std::fprintf(stderr, "the level importer refused a row it kept\n");
            std::abort();
        }
    }
    tarvo::RankParser ranking;
    ranking.levelCsvFile = text;
    try {
        ranking.Start();
        if (ranking.rankDataList.size() != dataRows) {
            std::fprintf(stderr, "the ranking importer lost rows\n");
            std::abort();
        }
    } catch (const platform::Error&) {
        if (ranking.rankDataList.size() >= dataRows) {
            std::fprintf(stderr, "the ranking importer refused a row it kept\n");
            std::abort();
        }
    }
    return 0;
}
