/*
 * Builds a gift package card once and then fills it from a package record. Create lays out the
 * nodes and keeps references to the labels and images, but leaves both picture lists empty, so
 * packageSprList and itemSprList must be filled before ShowView can succeed. ShowView looks up the
 * card picture by packID and the slot pictures by slot position, then writes the texts. A false
 * result tells the caller that the package is not to be shown.
 */
#include "ui/store/GiftPackageView.h"

#include "platform/Log.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Node.h"
#include "platform/engine/ui/UiImage.h"
#include "platform/engine/ui/UiLabel.h"
#include "session/RoundedBox.h"
#include "session/Theme.h"
#include "ui/store/StoreCalls.h"
#include "ui/store/StoreCards.h"
#include "ui/views/ViewBuild.h"

#include <fmt/format.h>

#include <string>

namespace tarvo {

GiftPackageView& GiftPackageView::Create(platform::Node& parent, glm::vec2 pos, glm::vec2 size)
{
    platform::Node& card = StoreCards::Card(parent, "GiftPackage", pos, size, StoreCards::GiftCard);
    auto& view = card.AddComponent<GiftPackageView>();
    // The picture on the left, the slots and the buy button to its right.
    const float left = -size.x / 2;
    // For a card 700 wide, left is -350 and the picture spans -320 to -150. The tray is 700 - 170
    // - 70 = 460 wide and centred at 90, so it spans -140 to 320: 10 from the picture and 30 from
    // the right edge.
    const float pictureSide = 170.0f;
    const float trayWidth = size.x - pictureSide - 70.0f;
    const float trayX = left + pictureSide + 40.0f + trayWidth / 2;
    view.packageName = &Theme::Label(card,
        {.name = "Name",
            .anchor = Theme::Top,
            .pos = {0, -32},
            .size = {size.x - 60, 50},
            .text = "",
            .fontSize = Theme::HeadingSize,
            .color = Theme::TextLight});
    view.packageIcon = &Theme::Image(card,
        {.name = "Picture",
            .pos = {left + 30.0f + pictureSide / 2, -24},
            .size = {pictureSide, pictureSide}});
    platform::Node& slots = Theme::Panel(card,
        {.name = "Slots",
            .pos = {trayX, -10},
            .size = {trayWidth, 92},
            .color = StoreCards::SlotTray,
            .radius = 20})
                                .GetNode();
    // Slots share the tray equally, and the half step centres each one in its share. With a tray
    // of 460 the step is 115, so the centres run from -172.5 for slot 0 to 172.5 for slot 3.
    const float step = trayWidth / static_cast<float>(Slots);
    for (int i = 0; i < Slots; ++i) {
        const float x = step * (static_cast<float>(i) + 0.5f) - trayWidth / 2;
        platform::Node& slot
            = Theme::Rect(slots, {.name = fmt::format("Slot{}", i), .pos = {x, 0}, .size = {step, 92}})
                  .GetNode();
        GiftView gift;
        // The icon must stay a direct child of the slot node, because ShowView finds the slot to
        // hide or show through the icon's parent.
        gift.giftIcon = &Theme::Image(slot, {.name = "Icon", .pos = {0, 12}, .size = {54, 54}});
        gift.valueText = &Theme::Label(slot,
            {.name = "Value",
                .pos = {0, -30},
                .size = {step, 30},
                .text = "",
                .fontSize = Theme::BodySize,
                .color = Theme::TextDark});
        view.giftList.push_back(gift);
    }
    view.packagePriceText = &StoreCards::BuyButton(
        card, {trayX, -size.y / 2 + 37}, {trayWidth, 50}, Calls(view, &GiftPackageView::Purchase));
    return view;
}

bool GiftPackageView::ShowView(const GiftPackageItem& item)
{
    // Checked before anything is written, so a package without a picture leaves the texts and
    // currentItem of the previous one in place.
    const std::string* picture = PictureAt(packageSprList, item.packID);
    if (picture == nullptr || !GetEngine().GetAssets().Exists(*picture)) {
        platform::Log::Warning("Store page: gift package \"{}\" skipped: packID {} has no picture",
            item.packageName, item.packID);
        return false;
    }
    currentItem = item;
    if (packageName) {
        packageName->SetText(item.packageName);
    }
    if (packagePriceText) {
        packagePriceText->SetText(item.packagePrice);
    }
    if (packageIcon) {
        packageIcon->SetSprite(*picture);
    }
    int shown = 0;
    for (std::size_t i = 0; i < giftList.size(); ++i) {
        const GiftView& gift = giftList[i];
        const auto slot = static_cast<std::int32_t>(i);
        const std::string* icon = PictureAt(itemSprList, slot);
        const char* missing = nullptr;
        // Slot i takes both itemSprList[i] and itemValueList[i]. With three amounts and four
        // slots, slot 3 is skipped as "no value"; amounts beyond the last slot are ignored. Past
        // this check the amount exists and icon is not null, which the code below relies on.
        if (i >= item.itemValueList.size()) {
            missing = "no value";
        } else if (icon == nullptr || !GetEngine().GetAssets().Exists(*icon)) {
            missing = "no picture";
        }
        platform::Node* slotNode = gift.giftIcon ? gift.giftIcon->GetNode().Parent() : nullptr;
        if (missing != nullptr) {
            platform::Log::Warning(
                "Store page: gift package \"{}\" slot {} skipped: {}", item.packageName, slot, missing);
            if (slotNode != nullptr) {
                slotNode->SetActive(false);
            }
            continue;
        }
        if (slotNode != nullptr) {
            // An earlier package may have hidden this slot, so it has to be switched on again.
            slotNode->SetActive(true);
        }
        if (gift.giftIcon) {
            gift.giftIcon->SetSprite(*icon);
        }
        if (gift.valueText) {
            gift.valueText->SetText(std::to_string(item.itemValueList[i]));
        }
        ++shown;
    }
    // Slots skipped one by one still leave a usable card, but not when all of them were skipped. A
    // card that has no slots at all passes.
    if (shown == 0 && !giftList.empty()) {
        platform::Log::Warning("Store page: gift package \"{}\" skipped: no gift to show", item.packageName);
        return false;
    }
    return true;
}

void GiftPackageView::Purchase()
{
    StoreCalls::OpenCatalog();
}

} // namespace tarvo
