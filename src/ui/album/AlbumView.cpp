/*
 * Lays out a reusable album window and fills it from the player profile for whichever stamp is
 * current. The stamp is chosen through the two-argument InitView or by writing packageName and
 * currentPackage directly, and this must happen before ShowView, which reads both. Refresh then
 * hands the stored values to the slots, while UnlockItem stores a found item, redraws and tells
 * the stamp page.
 */
#include "ui/album/AlbumView.h"

#include "platform/engine/Node.h"
#include "platform/engine/ui/UiLabel.h"
#include "profile/PlayerData.h"
#include "session/AudioManager.h"
#include "session/HomeRules.h"
#include "session/RoundedBox.h"
#include "session/Theme.h"
#include "ui/album/CellItemView.h"
#include "ui/album/StampLayer.h"
#include "ui/views/ViewBuild.h"

#include <fmt/format.h>

namespace tarvo {

using TarvoIntegration::PlayerData;

AlbumView& AlbumView::Create(platform::Node& parent, const std::vector<AlbumItem>& items)
{
    auto& view = MakeView<AlbumView>(parent, "AlbumView");
    view.itemList = items;
    Backdrop(view.GetNode());
    platform::Node& card = Theme::Panel(
        view.GetNode(), {.name = "Card", .size = {680, 760}, .color = Theme::Card, .catchesTaps = true})
                               .GetNode();
    Theme::Panel(card,
        {.name = "Ribbon",
            .anchor = Theme::Top,
            .size = {600, 100},
            .color = Theme::ButtonAlt,
            .radius = 24});
    view.bookNameTxt = &Theme::Label(card,
        {.name = "Title",
            .anchor = Theme::Top,
            .size = {540, 84},
            .text = "",
            .fontSize = Theme::HeadingSize + 6.0f});
    for (std::size_t i = 0; i < view.itemList.size(); ++i) {
        // Four columns centred on the card: index 0 gives (0 - 1.5) * 155 = -232.5 and index 3
        // gives 232.5. With two rows, a ninth item would land on top of the fifth.
        const float x = (static_cast<float>(i % 4) - 1.5f) * 155.0f;
        const float y = i < 4 ? 110.0f : -110.0f;
        view.itemViewList.emplace_back(&CellItemView::Create(card, "Slot" + std::to_string(i + 1), {x, y}));
    }
    platform::Node& complete = Theme::Panel(card,
        {.name = "Complete",
            .anchor = Theme::Bottom,
            .pos = {0, 70},
            .size = {320, 70},
            .color = Theme::ButtonColor,
            .radius = 35})
                                   .GetNode();
    Theme::Label(
        complete, {.name = "Text", .size = {300, 60}, .text = "ALBUM COMPLETE", .fontSize = Theme::BodySize});
    view.completeObj = &complete;
    complete.SetActive(false);
    CloseButton(card, Calls<BaseView>(view, &BaseView::HideView));
    return view;
}

void AlbumView::InitView(std::int32_t packageID, const std::string& name)
{
    currentPackage = packageID;
    packageName = name;
}

void AlbumView::ShowView()
{
    BaseView::ShowView();
    if (bookNameTxt) {
        bookNameTxt->SetText(packageName);
    }
    Refresh();
}

void AlbumView::Refresh()
{
    // Until the profile is ready the slots and the marker keep their last look.
    if (!PlayerData::IsReady()) {
        return;
    }
    if (completeObj) {
        // The marker follows the stored state, not a count of collected slots; 2 is the finished
        // state that CellStamp also draws.
        completeObj->SetActive(PlayerData::GetInt(fmt::format("StampState{}", currentPackage), 0) == 2);
    }
    for (std::size_t i = 0; i < itemList.size() && i < itemViewList.size(); ++i) {
        const std::int32_t collected
            = PlayerData::GetInt(HomeRules::ItemKey(currentPackage, itemList[i].cellID), 0);
        if (CellItemView* slot = itemViewList[i].Get()) {
            slot->ShowView(itemList[i], collected, currentPackage);
        }
    }
}

bool AlbumView::UnlockItem(std::int32_t packageIndex, std::int32_t itemIndex)
{
    AudioManager::ButtonSound();
    // Nothing is redrawn unless the item was stored. Refresh works on currentPackage, which may
    // differ from packageIndex, so the stamp page is given packageIndex itself.
    if (!HomeRules::CollectItem(packageIndex, itemIndex, itemList)) {
        return false;
    }
    Refresh();
    if (stampLayer) {
        stampLayer->MoreUnlock(packageIndex);
    }
    return true;
}

} // namespace tarvo
