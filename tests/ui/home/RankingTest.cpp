// The ranking page: both boards from the shipped table, numbered from 1 with medals for the first
// three, a short table building what it has, tabs that sound only when tapped, the own line.

#include "HomeScene.h"

#include "board/GamePlaySetting.h"
#include "level/RankData.h"
#include "platform/LogCapture.h"
#include "platform/engine/ui/OpacityGroup.h"
#include "session/IconGraphic.h"
#include "ui/home/RankLayer.h"
#include "ui/ranking/RankItem.h"
#include "ui/views/SliderView.h"

#include <algorithm>

namespace tarvo {
namespace {

class Ranking : public test::HomeScene {
protected:
    // Counts over the whole audio history, so a test takes a count first and compares the
    // difference.
    [[nodiscard]] int ButtonSounds() const
    {
        return static_cast<int>(std::count_if(audio.History().begin(), audio.History().end(),
            [](const auto& played) { return played.clip == "button"; }));
    }
    // An unset label reads as "?", which makes the comparison fail with a readable text instead of
    // dereferencing null.
    static std::string Text(const platform::Ref<platform::UiLabel>& label)
    {
        return label ? label->Text() : "?";
    }
};

TEST_F(Ranking, TheShippedTableFillsBothBoardsInOrder)
{
    const std::int32_t size
        = GamePlaySetting::FromJson(*engine.GetAssets().LoadRecord(RankLayer::SettingAsset)).rankingSize;
    // The size is pinned because the row numbers and the offset used further down are written for
    // boards of 50.
    ASSERT_EQ(size, 50);
    const RankData table = RankData::FromJson(*engine.GetAssets().LoadRecord(RankLayer::RankAsset));
    // One table holds both boards one after the other: entries 0 to 49 are the first board, 50 to
    // 99 the monthly one, while rankID runs on from 1 to 100.
    ASSERT_EQ(table.rankDataList.size(), static_cast<std::size_t>(2 * size));
    for (std::size_t i = 0; i < table.rankDataList.size(); ++i) {
        EXPECT_EQ(table.rankDataList[i].rankID, static_cast<std::int32_t>(i + 1));
        EXPECT_FALSE(table.rankDataList[i].userName.empty()) << i;
        // Scores may not rise within a board, though equal neighbours are allowed. The first entry
        // of each board (0 and 50) has no predecessor to compare with; this also keeps i - 1 from
        // wrapping at 0.
        if (i % static_cast<std::size_t>(size) != 0) {
            EXPECT_LE(table.rankDataList[i].score, table.rankDataList[i - 1].score) << "row " << i + 1;
        }
    }

    RankLayer* page = engine.FindComponent<RankLayer>(true);
    ASSERT_NE(page, nullptr);
    ASSERT_EQ(page->allRows.size(), 50U);
    ASSERT_EQ(page->monthlyRows.size(), 50U);
    // One spot to check: which board, the row in it from 0, the rank text expected there and the
    // medal from 1 to 3.
    struct Place {
        const std::vector<platform::Ref<RankItem>>* board;
        std::size_t row;
        std::string rank;
        int medal; // 0: none
    };
    // The picks cover the medal places, the first row without one, and the last row of each board.
    const Place places[] = {
        {&page->allRows, 0, "1", 1},
        {&page->allRows, 1, "2", 2},
        {&page->allRows, 2, "3", 3},
        {&page->allRows, 3, "4", 0},
        {&page->allRows, 49, "50", 0},
        {&page->monthlyRows, 0, "1", 1},
        {&page->monthlyRows, 2, "3", 3},
        {&page->monthlyRows, 3, "4", 0},
        {&page->monthlyRows, 49, "50", 0},
    };
    for (const Place& place : places) {
        const RankItem& row = *(*place.board)[place.row];
        // Monthly rows start 50 entries into the table: row 3 is entry 53 with rankID 54, yet its
        // label must read "4".
        const RankDataModel& source
            = table.rankDataList[place.row + (place.board == &page->monthlyRows ? 50U : 0U)];
        SCOPED_TRACE(source.rankID);
        EXPECT_EQ(Text(row.rankTxt), place.rank);
        EXPECT_EQ(Text(row.userNameTxt), source.userName);
        EXPECT_EQ(Text(row.scoreTxt), std::to_string(source.score));
        ASSERT_TRUE(row.rankMedal);
        EXPECT_EQ(row.rankMedal->GetNode().ActiveSelf(), place.medal != 0);
        if (place.medal != 0) {
            // Medals count from 1 and medalSpr from 0, so medal 3 takes colour 2.
            const platform::Color want = row.medalSpr[static_cast<std::size_t>(place.medal - 1)];
            EXPECT_EQ(row.rankMedal->GetColor().r, want.r);
            EXPECT_EQ(row.rankMedal->GetColor().g, want.g);
        }
    }
    // The shown rank starts again at 1 after each full board: with a size of 50, ID 50 stays 50,
    // 51 becomes 1 and 100 becomes 50.
    EXPECT_EQ(RankItem::ShownRank(1, 50), 1);
    EXPECT_EQ(RankItem::ShownRank(50, 50), 50);
    EXPECT_EQ(RankItem::ShownRank(51, 50), 1);
    EXPECT_EQ(RankItem::ShownRank(100, 50), 50);
}

TEST_F(Ranking, OpeningIsSilentTappingATabSoundsAndSwitchesTheBoards)
{
    // The page is opened through the slider and not by tapping a tab, which is the silent way in.
    home->sliderView->ShowNodeByIndex(4);
    Seconds(1.0);
    RankLayer* page = engine.FindComponent<RankLayer>(true);
    ASSERT_NE(page, nullptr);
    EXPECT_TRUE(page->loaded);
    EXPECT_EQ(page->allTab->Opacity(), 1.0f);
    EXPECT_EQ(page->monthlyTab->Opacity(), 0.0f);
    // Checked apart from the opacity: a board that is invisible but still takes taps could swallow
    // those meant for the shown one.
    EXPECT_FALSE(page->monthlyTab->BlocksTaps());
    EXPECT_TRUE(page->allTabSelectObj->ActiveSelf());
    EXPECT_FALSE(page->monthlyTabSelectObj->ActiveSelf());

    // Taken once the page is open, so only the two tab taps count: one more after MonthlyTab, two
    // more after AllTab.
    const int before = ButtonSounds();
    Tap(*page->GetNode().FindChild("MonthlyTab"));
    EXPECT_EQ(ButtonSounds(), before + 1);
    EXPECT_EQ(page->allTab->Opacity(), 0.0f);
    EXPECT_FALSE(page->allTab->Interactable());
    EXPECT_EQ(page->monthlyTab->Opacity(), 1.0f);
    EXPECT_TRUE(page->monthlyTab->Interactable());
    EXPECT_TRUE(page->monthlyTabSelectObj->ActiveSelf());
    Tap(*page->GetNode().FindChild("AllTab"));
    EXPECT_EQ(ButtonSounds(), before + 2);
    EXPECT_EQ(page->allTab->Opacity(), 1.0f);
}

TEST_F(Ranking, TheOwnLineShowsTheStarsAndAShortTableBuildsWhatItHas)
{
    SetCounters({{"Star", 37}});
    home->sliderView->ShowNodeByIndex(4);
    Seconds(0.5);
    RankLayer* page = engine.FindComponent<RankLayer>(true);
    ASSERT_NE(page, nullptr);
    // Draws the page again after the star counter was set, so the own line has to show 37 as its
    // score.
    page->InitView();
    EXPECT_EQ(Text(page->myRankingTxt), "100+");
    EXPECT_EQ(Text(page->myUserNameTxt), "Your Ranking");
    EXPECT_EQ(Text(page->myScoreTxt), "37");

    // With boards of 50, 53 entries fill the first board and leave IDs 51, 52 and 53 for the
    // monthly one. Its row 2 is therefore "p53", shown with rank 3.
    RankData shortTable;
    for (std::int32_t id = 1; id <= 53; ++id) {
        std::string name = std::to_string(id);
        name.insert(name.begin(), 'p');
        // The score falls as the ID rises, from 999 down to 947, so the short table keeps the
        // descending order of a real one.
        shortTable.rankDataList.push_back({id, name, 1000 - id});
    }
    // The capture has to exist before Create runs, since the error naming the table is expected
    // from building the page or from its first frames.
    platform::LogCapture capture;
    RankLayer& small = RankLayer::Create(home->sliderView->GetNode(), shortTable, 50, "tables/Short");
    Frames(2);
    EXPECT_TRUE(capture.ContainsPart(platform::LogLevel::Error, "tables/Short"));
    EXPECT_EQ(small.allRows.size(), 50U);
    ASSERT_EQ(small.monthlyRows.size(), 3U);
    EXPECT_EQ(Text(small.monthlyRows[2]->rankTxt), "3");
    EXPECT_EQ(Text(small.monthlyRows[2]->userNameTxt), "p53");
}

} // namespace
} // namespace tarvo
