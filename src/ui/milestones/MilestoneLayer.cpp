/*
 * Fills the milestone page and keeps its rows in step with the profile. Create stores only the
 * items and an empty list; the first InitView builds the rows, and later calls of InitView or
 * ReloadProjection refresh the items and repaint the rows. Row i shows item i, so both lists must
 * keep the same order.
 */
#include "ui/milestones/MilestoneLayer.h"

#include "platform/engine/Node.h"
#include "platform/engine/ui/UiImage.h"
#include "platform/engine/ui/UiRect.h"
#include "platform/engine/ui/UiScrollView.h"
#include "profile/PlayerData.h"
#include "session/GameManager.h"
#include "session/Theme.h"
#include "ui/home/HomeParts.h"
#include "ui/milestones/MileStoneView.h"

#include <algorithm>

#include <fmt/format.h>

namespace tarvo {

using TarvoIntegration::PlayerData;

MilestoneLayer& MilestoneLayer::Create(platform::Node& parent, const std::vector<MileStoneItem>& items)
{
    platform::Node& page = HomeParts::Page(parent, "MilestonePage");
    auto& layer = page.AddComponent<MilestoneLayer>();
    layer.itemList = items;
    HomeParts::Heading(page, "Milestones");
    platform::UiScrollView* scroll = nullptr;
    layer.root = &HomeParts::ScrollList(page, "List", 10, 120, scroll);
    layer.scrollView = scroll;
    return layer;
}

void MilestoneLayer::LoadData()
{
    // Until the profile is ready, the items keep the values they had.
    if (!PlayerData::IsReady()) {
        return;
    }
    const GameManager* gm = GameManager::Existing();
    for (MileStoneItem& item : itemList) {
        item.progressValue = gm != nullptr ? gm->currentLevel : 0;
        // The item with id 3 is read from "GotReward3", with 0, not taken, as the fallback.
        item.gotReward = PlayerData::GetInt(fmt::format("GotReward{}", item.mileStoneID), 0);
    }
}

void MilestoneLayer::Redraw()
{
    for (std::size_t i = 0; i < mileStoneList.size() && i < itemList.size(); ++i) {
        if (MileStoneView* row = mileStoneList[i].Get()) {
            row->ShowView(itemList[i]);
        }
    }
}

void MilestoneLayer::InitView()
{
    LoadData();
    if (isLoadItems) {
        Redraw();
        return;
    }
    // Leaving before the flag is set lets a later call still build the rows.
    if (!root) {
        return;
    }
    isLoadItems = true;
    for (std::size_t i = 0; i < itemList.size(); ++i) {
        MileStoneView& row = MileStoneView::Create(root->GetNode(), i, RowHeight);
        row.ShowView(itemList[i]);
        mileStoneList.emplace_back(&row);
    }
    // The rows are placed by hand, so the list is told their total height: 10 rows need 1280.
    root->SetExtraSize({0, RowHeight * static_cast<float>(itemList.size())});
}

void MilestoneLayer::ReloadProjection()
{
    LoadData();
    if (isLoadItems) {
        Redraw();
    }
}

void MilestoneLayer::ScrollTo(std::size_t index)
{
    if (!scrollView || !root || itemList.size() < 2) {
        return;
    }
    const float viewport = scrollView->Viewport().Size().y;
    const float content = RowHeight * static_cast<float>(itemList.size());
    // Content that fits has nowhere to scroll, and the divisor below would be zero or negative.
    if (content <= viewport) {
        return;
    }
    // 1 is the top of the list, 0 its bottom.
    const float top = RowHeight * static_cast<float>(index) - (viewport - RowHeight) / 2.0f;
    // top is the offset that centres the row. With 20 rows and a viewport of 1000, row 10 gives
    // 1280 - 436 = 844, a share of 844 / 1560 = 0.54 and a scroll value of 0.46. Rows near either
    // end fall outside 0 to 1 and are clamped to the list's edge.
    const float share = std::clamp(top / (content - viewport), 0.0f, 1.0f);
    scrollView->SetVerticalScroll(1.0f - share);
}

} // namespace tarvo
