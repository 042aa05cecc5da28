/*
 * Builds the ranking page and fills its two boards from one table. The short Create reads the
 * table and the board size from the assets and hands them to the long one, which lays out the
 * boards, the tabs and the player's line. OnStart then makes the rows and opens the all-time
 * board. Both boards stay in the tree on top of each other, and choosing a tab only changes which
 * one is visible and takes taps.
 */
#include "ui/home/RankLayer.h"

#include "board/GamePlaySetting.h"
#include "platform/Log.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Node.h"
#include "platform/engine/ui/OpacityGroup.h"
#include "platform/engine/ui/UiLabel.h"
#include "platform/engine/ui/UiRect.h"
#include "platform/engine/ui/UiScrollView.h"
#include "session/AudioManager.h"
#include "session/GameManager.h"
#include "session/RoundedBox.h"
#include "session/Theme.h"
#include "ui/home/HomeParts.h"
#include "ui/ranking/RankItem.h"
#include "ui/views/ViewBuild.h"

#include <exception>
#include <utility>

namespace tarvo {

namespace {

constexpr float kTabsY = -150.0f;
// Also sets where the lists end: the player's line is 100 high and centred 65 above the bottom, so
// it reaches 115, and the lists stop at 130.
constexpr float kOwnLineHeight = 110.0f;

// One board: an opacity group over the page holding a scrolling list.
platform::OpacityGroup& Board(
    platform::Node& page, const std::string& name, platform::Ref<platform::UiRect>& root)
{
    platform::UiRect& area = Theme::Fill(page, {.name = name});
    auto& group = area.GetNode().AddComponent<platform::OpacityGroup>();
    platform::UiScrollView* scroll = nullptr;
    // root receives the list's content rect, which LoadView later puts the rows in and sizes. The
    // top inset of 210 clears the tabs, whose lower edge is at 188.
    root = &HomeParts::ScrollList(area.GetNode(), "List", kOwnLineHeight + 20.0f, 210.0f, scroll);
    return group;
}

// Hands the gold underline back through marker, so that ShowBoard can switch it apart from the
// button.
platform::Node& Tab(platform::Node& page, const char* name, const char* caption, float x,
    std::function<void()> tapped, platform::Ref<platform::Node>& marker)
{
    platform::UiButton& button = Theme::Button(page,
        {.name = name,
            .anchor = Theme::Top,
            .pos = {x, kTabsY},
            .size = {300, 76},
            .color = Theme::ButtonQuiet,
            .caption = caption,
            .clicked = std::move(tapped)});
    marker = &Theme::Panel(button.GetNode(),
        {.name = "Selected",
            .anchor = Theme::Bottom,
            .pos = {0, 4},
            .size = {260, 8},
            .color = Theme::Gold,
            .radius = 4.0f})
                  .GetNode();
    return button.GetNode();
}

} // namespace

RankLayer& RankLayer::Create(platform::Node& parent)
{
    RankData data;
    std::int32_t size = 0;
    platform::Assets& assets = parent.GetEngine().GetAssets();
    try {
        // The size is read first, so it survives a broken table: LoadView then also logs that the
        // rows are too few. If the settings fail, both stay empty and LoadView has nothing to
        // build or report.
        size = GamePlaySetting::FromJson(*assets.LoadRecord(SettingAsset)).rankingSize;
        data = RankData::FromJson(*assets.LoadRecord(RankAsset));
    } catch (const std::exception& failure) {
        platform::Log::Error("The ranking boards stay empty: {}: {}", RankAsset, failure.what());
    }
    return Create(parent, std::move(data), size);
}

RankLayer& RankLayer::Create(platform::Node& parent, RankData data, std::int32_t size, std::string asset)
{
    platform::Node& page = HomeParts::Page(parent, "RankPage");
    HomeParts::Heading(page, "Ranking");
    auto& layer = page.AddComponent<RankLayer>();
    // The table, size and asset name have to be in place before OnStart runs, since LoadView
    // builds the rows from them.
    layer.rankingData = std::move(data);
    layer.rankingSize = size;
    layer.assetName = std::move(asset);
    layer.allTab = Board(page, "AllBoard", layer.allTabRoot);
    layer.monthlyTab = Board(page, "MonthlyBoard", layer.monthlyTabRoot);
    Tab(page, "AllTab", "All time", -155.0f, Calls(layer, &RankLayer::ChooseAllTab), layer.allTabSelectObj);
    Tab(page, "MonthlyTab", "Monthly", 155.0f, Calls(layer, &RankLayer::ChooseMonthlyTab),
        layer.monthlyTabSelectObj);

    platform::Node& own = Theme::Panel(page,
        {.name = "OwnLine",
            .anchor = Theme::Bottom,
            .pos = {0, kOwnLineHeight / 2 + 10.0f},
            .size = {680, kOwnLineHeight - 10.0f},
            .color = Theme::ButtonAlt})
                              .GetNode();
    layer.myRankingTxt = &Theme::Label(
        own, {.name = "Rank", .pos = {-270, 0}, .size = {110, 50}, .text = "", .fontSize = Theme::BodySize});
    layer.myUserNameTxt = &Theme::Label(own,
        {.name = "Name",
            .pos = {-30, 0},
            .size = {340, 50},
            .text = "",
            .fontSize = Theme::BodySize,
            .align = platform::UiTextAlign::Left});
    layer.myScoreTxt = &Theme::Label(own,
        {.name = "Score",
            .pos = {240, 0},
            .size = {160, 50},
            .text = "",
            .fontSize = Theme::BodySize,
            .align = platform::UiTextAlign::Right});
    return layer;
}

// Clearing loaded first keeps the opening ChooseAllTab silent; that call sets it again, so later
// taps make a sound.
void RankLayer::OnStart()
{
    loaded = false;
    LoadView();
    ChooseAllTab();
}

// Adds rows without clearing earlier ones, so a second call on the same page would double them.
// With a size of 3 and 5 rows it logs that 6 are needed, gives rows 0 to 2 to the all-time board
// and rows 3 and 4 to the monthly one.
void RankLayer::LoadView()
{
    // A negative size counts as zero; cast straight to an unsigned type it would become a huge
    // number.
    const std::size_t size = rankingSize > 0 ? static_cast<std::size_t>(rankingSize) : 0;
    const std::vector<RankDataModel>& rows = rankingData.rankDataList;
    if (rows.size() < 2 * size) {
        platform::Log::Error("The ranking table {} has {} rows, fewer than the {} the two boards need",
            assetName, rows.size(), 2 * size);
    }
    const auto build = [this, &rows, size](const platform::Ref<platform::UiRect>& root, std::size_t first,
                           std::vector<platform::Ref<RankItem>>& built) {
        if (!root) {
            return;
        }
        std::size_t count = 0;
        for (std::size_t i = 0; i < size && first + i < rows.size(); ++i) {
            // The index restarts at 0 for each board, so the first monthly row is placed at the
            // top of its own list.
            RankItem& row = RankItem::Create(root->GetNode(), i, rankingSize);
            row.ShowView(rows[first + i]);
            built.emplace_back(&row);
            ++count;
        }
        // The height follows the rows actually made, so a short table does not leave empty space
        // to scroll through.
        root->SetExtraSize({0, RankItem::RowHeight * static_cast<float>(count)});
    };
    build(allTabRoot, 0, allRows);
    build(monthlyTabRoot, size, monthlyRows);
}

// Create leaves the three labels blank until this runs. The rank and the name are fixed texts; the
// score is the player's star count, or 0 without a GameManager.
void RankLayer::InitView()
{
    if (myRankingTxt) {
        myRankingTxt->SetText("100+");
    }
    if (myUserNameTxt) {
        myUserNameTxt->SetText("Your Ranking");
    }
    if (myScoreTxt) {
        const GameManager* gm = GameManager::Existing();
        myScoreTxt->SetText(std::to_string(gm != nullptr ? gm->currentStar : 0));
    }
}

// Opacity alone is not enough: the boards cover the same area, so the hidden one must also stop
// taking taps or it could block the visible list.
void RankLayer::ShowBoard(bool all)
{
    const auto set = [](const platform::Ref<platform::OpacityGroup>& group, bool shown) {
        if (group) {
            group->SetOpacity(shown ? 1.0f : 0.0f);
            group->SetInteractable(shown);
            group->SetBlocksTaps(shown);
        }
    };
    set(allTab, all);
    set(monthlyTab, !all);
    if (allTabSelectObj) {
        allTabSelectObj->SetActive(all);
    }
    if (monthlyTabSelectObj) {
        monthlyTabSelectObj->SetActive(!all);
    }
}

void RankLayer::ChooseAllTab()
{
    if (loaded) {
        AudioManager::ButtonSound();
    }
    ShowBoard(true);
    loaded = true;
}

void RankLayer::ChooseMonthlyTab()
{
    AudioManager::ButtonSound();
    ShowBoard(false);
}

} // namespace tarvo
