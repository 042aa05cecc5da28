/*
 * Builds the stamp page's rows and cards once, then keeps them in step with the profile and the
 * player's level. InitView loads the stored values, creates the cards if needed, redraws them and
 * tries the unlocks, in that order. stampDataList holds the page's data and stampList the matching
 * cards; code that updates a card pairs the two by position.
 */
#include "ui/album/StampLayer.h"

#include "platform/engine/Node.h"
#include "platform/engine/ui/UiImage.h"
#include "platform/engine/ui/UiRect.h"
#include "platform/engine/ui/UiScrollView.h"
#include "profile/PlayerData.h"
#include "session/GameManager.h"
#include "session/HomeRules.h"
#include "session/Theme.h"
#include "ui/album/CellStamp.h"
#include "ui/home/HomeParts.h"

#include <fmt/format.h>

namespace tarvo {

using TarvoIntegration::PlayerData;

CellTable& CellTable::Create(platform::Node& tableRoot, std::int32_t rowIndex)
{
    // Rows are placed by their centres below the top edge: row 0 at -360 * 0.5 = -180, row 1 at
    // -540.
    platform::UiRect& rect = Theme::Rect(tableRoot,
        {.name = "Row" + std::to_string(rowIndex + 1),
            .anchor = Theme::Top,
            .pos = {0, -StampLayer::RowHeight * (static_cast<float>(rowIndex) + 0.5f)},
            .size = {680, StampLayer::RowHeight}});
    auto& row = rect.GetNode().AddComponent<CellTable>();
    row.stampRoot = &rect.GetNode();
    return row;
}

StampLayer& StampLayer::Create(
    platform::Node& parent, const std::vector<StampData>& stamps, const std::vector<AlbumItem>& /*items*/)
{
    platform::Node& page = HomeParts::Page(parent, "StampPage");
    auto& layer = page.AddComponent<StampLayer>();
    layer.stampDataList = stamps;
    HomeParts::Heading(page, "Stamp Album");
    platform::UiScrollView* scroll = nullptr;
    layer.tableRoot = &HomeParts::ScrollList(page, "Table", 0, 120, scroll);
    layer.scrollView = scroll;
    return layer;
}

void StampLayer::LoadStampData()
{
    if (!PlayerData::IsReady()) {
        return;
    }
    // Missing keys read as 0, which means locked, without progress and unclaimed. If the profile
    // is not ready, the list keeps the values it already had.
    for (StampData& stamp : stampDataList) {
        stamp.stampState = PlayerData::GetInt(fmt::format("StampState{}", stamp.stampID), 0);
        stamp.stampProgress = PlayerData::GetInt(fmt::format("StampProgress{}", stamp.stampID), 0);
        stamp.isStampClaim = PlayerData::GetInt(fmt::format("IsStampClaim{}", stamp.stampID), 0);
    }
}

void StampLayer::LoadItem()
{
    // InitView may run repeatedly, and the flag stops a second set of cards from being added. It
    // is set after the tableRoot check, so a call without a table can be repeated later.
    if (isLoadItems || !tableRoot) {
        return;
    }
    isLoadItems = true;
    for (std::size_t i = 0; i < stampDataList.size(); ++i) {
        // Even positions open a new row, so rows.back() exists from the first stamp on. Five
        // stamps give three rows, the last with a single card on the left.
        if (i % 2 == 0) {
            rows.emplace_back(&CellTable::Create(tableRoot->GetNode(), static_cast<std::int32_t>(i / 2)));
        }
        CellTable* row = rows.back().Get();
        if (row == nullptr || !row->stampRoot) {
            continue;
        }
        CellStamp& cell = CellStamp::Create(
            *row->stampRoot, "Stamp" + std::to_string(i + 1), i % 2 == 0 ? -170.0f : 170.0f);
        for (const StampData& stamp : stampDataList) {
            // Each card gets the pictures of the whole list because CellStamp::ShowView looks its
            // own up by stampID. This works while the ids match the list positions, starting at 0.
            cell.stampSprList.push_back(HomeContent::CardPicture(stamp.stampID));
        }
        // The link is copied when the card is created, so the layer's albumView must be set before
        // the first InitView; a later change does not reach existing cards.
        cell.albumView = albumView;
        cell.ShowView(stampDataList[i]);
        stampList.emplace_back(&cell);
    }
    // The scrolled area grows with the rows: three rows make 3 * 360 = 1080.
    tableRoot->SetExtraSize({0, RowHeight * static_cast<float>(rows.size())});
}

void StampLayer::RefreshItems()
{
    for (std::size_t i = 0; i < stampList.size() && i < stampDataList.size(); ++i) {
        if (CellStamp* cell = stampList[i].Get()) {
            cell->ShowView(stampDataList[i]);
        }
    }
    const GameManager* gm = GameManager::Existing();
    if (gm == nullptr) {
        return;
    }
    for (std::size_t i = 0; i < stampDataList.size(); ++i) {
        // At level 12 a stamp with levelUnlock 10 is tried and one with 15 is not.
        // HomeRules::UnlockStamp makes the final decision, so trying a stamp again on later visits
        // is expected.
        if (stampDataList[i].levelUnlock <= gm->currentLevel) {
            UnlockStamp(static_cast<std::int32_t>(i));
        }
    }
}

void StampLayer::InitView()
{
    LoadStampData();
    LoadItem();
    RefreshItems();
}

void StampLayer::ReloadProjection()
{
    // No cards are created and no unlock is tried here. Before the first InitView there are no
    // cards, so just the data is loaded.
    LoadStampData();
    for (std::size_t i = 0; i < stampList.size() && i < stampDataList.size(); ++i) {
        if (CellStamp* cell = stampList[i].Get()) {
            cell->ShowView(stampDataList[i]);
        }
    }
}

void StampLayer::UnlockStamp(std::int32_t packageID)
{
    const GameManager* gm = GameManager::Existing();
    if (gm == nullptr || packageID < 0 || static_cast<std::size_t>(packageID) >= stampDataList.size()) {
        return;
    }
    const auto index = static_cast<std::size_t>(packageID);
    if (!HomeRules::UnlockStamp(stampDataList[index], gm->currentLevel)) {
        return;
    }
    // Reached when the rule accepts the unlock. The list is changed before the card takes its
    // copy, since the card would otherwise keep state 0 and ignore taps.
    stampDataList[index].stampState = 1;
    if (index < stampList.size() && stampList[index]) {
        stampList[index]->currentStamp = stampDataList[index];
        stampList[index]->Unlock();
    }
}

void StampLayer::MoreUnlock(std::int32_t packageID)
{
    // AlbumView::UnlockItem can call this before the page has built its cards; the range check
    // then makes it do nothing.
    if (packageID >= 0 && static_cast<std::size_t>(packageID) < stampList.size()) {
        if (CellStamp* cell = stampList[static_cast<std::size_t>(packageID)].Get()) {
            cell->MoreUnlock();
        }
    }
}

} // namespace tarvo
