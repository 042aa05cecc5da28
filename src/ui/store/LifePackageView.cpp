/*
 * Builds a lives package card and fills it from a record. Create makes the picture, value and
 * price labels; packageSprList must then be set before ShowView, which leaves the choice of
 * picture and the warning to PackagePicture.
 */
#include "ui/store/LifePackageView.h"

#include "platform/engine/Engine.h"
#include "platform/engine/Node.h"
#include "platform/engine/ui/UiImage.h"
#include "platform/engine/ui/UiLabel.h"
#include "session/Theme.h"
#include "ui/store/StoreCalls.h"
#include "ui/store/StoreCards.h"
#include "ui/views/ViewBuild.h"

namespace tarvo {

LifePackageView& LifePackageView::Create(
    platform::Node& parent, const std::string& name, glm::vec2 pos, glm::vec2 size)
{
    platform::Node& card = StoreCards::Card(parent, name, pos, size, StoreCards::LifeCard);
    auto& view = card.AddComponent<LifePackageView>();
    const float side = 90.0f;
    // Picture and value are placed from the top edge, the button from the bottom. At a height of
    // 240 the picture spans 104 down to 14, the value 0 to -44 and the button -50 to -110, so a
    // much lower card would make them overlap.
    view.packageIcon = &Theme::Image(
        card, {.name = "Picture", .pos = {0, size.y / 2 - 16 - side / 2}, .size = {side, side}});
    view.valueTxt = &Theme::Label(card,
        {.name = "Value",
            .pos = {0, size.y / 2 - 16 - side - 36},
            .size = {size.x - 20, 44},
            .text = "",
            .fontSize = Theme::HeadingSize,
            .color = Theme::TextDark});
    view.priceTxt = &StoreCards::BuyButton(
        card, {0, -size.y / 2 + 40}, {size.x - 36, 60}, Calls(view, &LifePackageView::Purchase));
    return view;
}

bool LifePackageView::ShowView(const LifePackageItem& item)
{
    // Runs before any change, so a refused package leaves the card and currentItem as they were.
    const std::string* picture
        = PackagePicture("lives", item.packageValue, item.packID, packageSprList, GetEngine().GetAssets());
    if (picture == nullptr) {
        return false;
    }
    currentItem = item;
    if (valueTxt) {
        valueTxt->SetText(item.packageValue + " m");
    }
    if (priceTxt) {
        priceTxt->SetText(item.packagePrice);
    }
    if (packageIcon) {
        packageIcon->SetSprite(*picture);
    }
    return true;
}

void LifePackageView::Purchase()
{
    StoreCalls::OpenCatalog();
}

} // namespace tarvo
