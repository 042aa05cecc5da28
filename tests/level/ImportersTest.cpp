/*
 * Feeds small CSV texts to LevelParser and RankParser and checks the records they build, including
 * which cells may be empty or absent and where a bad cell stops the import. Most tests set
 * levelCsvFile and call Start directly. The last one attaches both parsers to an engine node and
 * lets the first step start them.
 */
#include <gtest/gtest.h>

#include <string>

#include "level/LevelParser.h"
#include "level/RankParser.h"
#include "platform/Errors.h"
#include "platform/engine/Engine.h"

namespace tarvo {
namespace {

// Four rows that the importers must skip, since their text would fail as integers. The 14 columns
// match the level rows; the ranking tests reuse the header because only its number of rows matters
// there.
const std::string kHeader = "ID,Scene,Name,Time,,,Sets,,Set,,,,Rows,Empty\n"
                            "id,scene,note,seconds,,,count,,set id,,,,least rows,first round|later\n"
                            "# authoring notes,,,,,,,,,,,,,\n"
                            ",,,,,,,,,,,,,\n";

TEST(LevelParser, ReadsTheNamedColumnsAfterFourHeaderRows)
{
    LevelParser parser;
    parser.levelCsvFile = kHeader
        + "7,3,\"big, hard\",120,x,y,12,z,2,,,,3,2|1|0\n"
          "8,1,,-1,,,4,,,,,,2,\n";
    parser.Start();
    ASSERT_EQ(parser.levelDataList.size(), 2u);
    // The fields come from columns 0, 1, 3, 6, 8, 12 and 13, counted from 0. The quoted comma in
    // the name does not shift them, x, y and z are ignored, and only the first part of 2|1|0 is
    // kept.
    EXPECT_EQ(parser.levelDataList[0], (LevelDataModel{7, 3, 120, 12, 2, 3, 2}));
    // Empty set and empty-place cells are optional and stay 0.
    EXPECT_EQ(parser.levelDataList[1], (LevelDataModel{8, 1, -1, 4, 0, 2, 0}));
    // dataArr keeps the header rows too: 4 plus 2 records.
    EXPECT_EQ(parser.dataArr.size(), 6u);
}

TEST(LevelParser, ShortRowLeavesMissingFieldsAtZero)
{
    LevelParser parser;
    // The row ends after the time, so later cells are absent and read as 0. A required cell that
    // is present but empty is an error instead, as the next test shows.
    parser.levelCsvFile = kHeader + "5,2,,90\n\n";
    parser.Start();
    // The empty line is a row with no cells: a record of zeros.
    ASSERT_EQ(parser.levelDataList.size(), 2u);
    EXPECT_EQ(parser.levelDataList[0], (LevelDataModel{5, 2, 90, 0, 0, 0, 0}));
    EXPECT_EQ(parser.levelDataList[1], LevelDataModel{});
}

TEST(LevelParser, BadIntegerCellStopsTheImportAfterTheRowsBefore)
{
    // Empty cells in the required columns, text, and a number with a fraction.
    for (const char* bad : {"2,,,90,,,4,,,,,,2,", "2,1,,ninety,,,4,,,,,,2,", "2,1,,90,,,4,,x,,,,2,",
             "2,1,,90,,,4,,,,,,,", "2,1,,90,,,4.5,,,,,,2,", "2,1,,90,,,4,,,,,,2,a|1"}) {
        SCOPED_TRACE(bad);
        LevelParser parser;
        // The bad row stands between two good ones, so a result of one record shows that the
        // import neither skipped the bad row nor dropped the row before it.
        parser.levelCsvFile = kHeader + "1,1,,-1,,,2,,,,,,2,\n" + bad + "\n3,1,,-1,,,2,,,,,,2,\n";
        parser.levelDataList.clear();
        EXPECT_THROW(parser.ParseData(), platform::FormatError);
        ASSERT_EQ(parser.levelDataList.size(), 1u);
        EXPECT_EQ(parser.levelDataList[0].ID, 1);
    }
}

TEST(LevelParser, CellsMayBePaddedButNotPastThirtyTwoBits)
{
    LevelParser parser;
    parser.levelCsvFile = kHeader + " 4 ,2,,60,,,3,,,,,,2,\n";
    parser.Start();
    EXPECT_EQ(parser.levelDataList.at(0).ID, 4);

    // One more than the largest 32-bit signed value. It is a well-formed number, so the error is
    // an overflow and not a format error.
    parser.levelCsvFile = kHeader + "2147483648,2,,60,,,3,,,,,,2,\n";
    EXPECT_THROW(parser.Start(), platform::OverflowError);
}

TEST(RankParser, ReadsRankNameAndScore)
{
    RankParser parser;
    // The fourth cell of the first row is ignored, and the second row has no score cell at all,
    // which gives 0.
    parser.levelCsvFile = kHeader + "1,\"Mia, the Swift\",9800,extra\n2,Ole\n";
    parser.Start();
    ASSERT_EQ(parser.rankDataList.size(), 2u);
    EXPECT_EQ(parser.rankDataList[0], (RankDataModel{1, "Mia, the Swift", 9800}));
    EXPECT_EQ(parser.rankDataList[1], (RankDataModel{2, "Ole", 0}));
}

TEST(RankParser, EmptyScoreFailsTheImport)
{
    RankParser parser;
    // The comma after Ole makes the score cell present but empty, unlike the absent cell in the
    // test above, so the import fails and only Mia's record remains.
    parser.levelCsvFile = kHeader + "1,Mia,100\n2,Ole,\n3,Ann,90\n";
    EXPECT_THROW(parser.Start(), platform::FormatError);
    ASSERT_EQ(parser.rankDataList.size(), 1u);
}

TEST(Importers, ParseWhenTheirComponentStarts)
{
    platform::Engine engine;
    platform::Node& node = engine.CreateNode("Importers");
    LevelParser& levels = node.AddComponent<LevelParser>();
    RankParser& ranking = node.AddComponent<RankParser>();
    levels.levelCsvFile = kHeader + "1,1,,-1,,,2,,1,,,,2,0\n";
    ranking.levelCsvFile = kHeader + "1,Mia,100\n";
    levels.levelDataList.push_back(LevelDataModel{}); // left over from before: the start clears it
    EXPECT_EQ(ranking.rankDataList.size(), 0u);
    // Adding the components does not parse anything; their start runs within this first step.
    engine.Step(1.0 / 60.0);
    ASSERT_EQ(levels.levelDataList.size(), 1u);
    EXPECT_EQ(levels.levelDataList[0].ID, 1);
    ASSERT_EQ(ranking.rankDataList.size(), 1u);
    EXPECT_EQ(ranking.rankDataList[0].userName, "Mia");
}

} // namespace
} // namespace tarvo
