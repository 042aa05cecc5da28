/*
 * Compares the level and ranking JSON assets with the CSV tables that hold the same data, then
 * checks that the catalog accepts the level assets as a set. The first two tests run an importer
 * over a table, read the JSON through FromJson and compare the records. The last one points
 * LevelCatalog at the asset folder and compares its counts with the files on disk. The catalog is
 * static state, so that test installs its source before the first Resolve and removes it at the
 * end.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <set>
#include <sstream>
#include <string>

#include "level/EngineLevelSource.h"
#include "level/LevelCatalog.h"
#include "level/LevelParser.h"
#include "level/RankParser.h"
#include "platform/Json.h"

namespace tarvo {
namespace {

const std::filesystem::path kAssets = TARVO_ASSETS_DIR;

std::string Read(const std::filesystem::path& path)
{
    // Binary mode keeps the line endings as they are on disk, so the CSV parser sees the real
    // bytes.
    std::ifstream in(path, std::ios::binary);
    // A file that cannot be opened is recorded as a failure and the read goes on. ASSERT_TRUE
    // cannot be used in a function that returns a value.
    EXPECT_TRUE(in) << path;
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// The level assets are the import of the level sheet: one per row, named by row number, and
// nothing else in the folder.
TEST(AuthoredContent, GameLevelsAgreeWithTheLevelSheet)
{
    LevelParser parser;
    parser.levelCsvFile = Read(kAssets / "tables" / "levels.csv");
    parser.Start();
    // Stopping here on a short table also keeps front() below from running on an empty list.
    ASSERT_GE(parser.levelDataList.size(), 40u);

    std::set<std::string> expected;
    for (std::size_t i = 0; i < parser.levelDataList.size(); ++i) {
        // The file number is the row's position plus one, not its ID: row index 0 is Level1.json.
        const std::string name = "Level" + std::to_string(i + 1) + ".json";
        expected.insert(name);
        SCOPED_TRACE(name);
        const auto record
            = LevelData::FromJson(platform::ReadJson(Read(kAssets / "GameLevels" / name)).value);
        EXPECT_EQ(record, parser.levelDataList[i].ToLevelData());
    }
    std::set<std::string> present;
    for (const auto& entry : std::filesystem::directory_iterator(kAssets / "GameLevels")) {
        present.insert(entry.path().filename().string());
    }
    // Comparing whole sets catches both a missing file and a stray one.
    EXPECT_EQ(present, expected);
    EXPECT_EQ(parser.levelDataList.front().ID, 1) << "the first level is the tutorial";
}

TEST(AuthoredContent, RankingAssetAgreesWithTheRankingSheet)
{
    RankParser parser;
    parser.levelCsvFile = Read(kAssets / "tables" / "ranking.csv");
    parser.Start();
    const auto data
        = RankData::FromJson(platform::ReadJson(Read(kAssets / "tables" / "RankData.json")).value);
    EXPECT_EQ(data.rankDataList, parser.rankDataList);
    ASSERT_GE(data.rankDataList.size(), 100u);
    for (std::size_t i = 0; i < data.rankDataList.size(); ++i) {
        EXPECT_EQ(data.rankDataList[i].rankID, static_cast<std::int32_t>(i + 1));
        EXPECT_FALSE(data.rankDataList[i].userName.empty());
    }
}

TEST(AuthoredContent, CatalogAcceptsEveryAuthoredLevel)
{
    LevelCatalog::UseSource(std::make_unique<EngineLevelSource>(kAssets));
    // The first Resolve loads the assets, so it must come before Levels and lastLevel are read.
    const LevelData first = LevelCatalog::Resolve(1);
    EXPECT_EQ(first.ID, 1);
    std::size_t files = 0;
    for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator(kAssets / "GameLevels")) {
        ++files;
    }
    EXPECT_EQ(LevelCatalog::Levels.size(), files);
    // With as many distinct numbers as files, none below 1, a highest number equal to that count
    // means the levels run from 1 without a gap.
    EXPECT_EQ(static_cast<std::size_t>(LevelCatalog::lastLevel), files);
    // Past the last level the levels above 10 come round again.
    EXPECT_EQ(LevelCatalog::Resolve(LevelCatalog::lastLevel + 1), LevelCatalog::Levels.at(11));
    LevelCatalog::UseSource(nullptr);
}

} // namespace
} // namespace tarvo
