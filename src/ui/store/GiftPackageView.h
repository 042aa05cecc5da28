#pragma once

// A gift package card of the store page: the package's picture, name and price, and one slot per
// gift (a picture and an amount). It only shows the package; its buy button opens the store panel.
// A package whose picture is missing is not drawn, and a slot without a picture or an amount is
// hidden; each is logged with a warning naming it, so a card is never blank.

#include "platform/engine/Component.h"
#include "platform/engine/Ref.h"
#include "ui/store/StorePackages.h"

#include <glm/vec2.hpp>

#include <optional>
#include <string>
#include <vector>

namespace platform {
class Node;
class UiImage;
class UiLabel;
} // namespace platform

namespace tarvo {

// One slot of a gift package card.
struct GiftView {
    platform::Ref<platform::UiImage> giftIcon;
    platform::Ref<platform::UiLabel> valueText;
};

class GiftPackageView final : public platform::Component {
public:
    static constexpr int Slots = 4;

    platform::Ref<platform::UiLabel> packageName;
    platform::Ref<platform::UiImage> packageIcon;
    platform::Ref<platform::UiLabel> packagePriceText;
    std::vector<GiftView> giftList;
    std::vector<std::string> itemSprList;
    std::vector<std::string> packageSprList;
    std::optional<GiftPackageItem> currentItem;

    // A card of Slots gift slots, centred at pos in parent.
    static GiftPackageView& Create(platform::Node& parent, glm::vec2 pos, glm::vec2 size);

    // Draws the package; false (with a warning, nothing drawn) when its picture is missing.
    bool ShowView(const GiftPackageItem& item);
    // The buy button: opens the store panel.
    void Purchase();
};

} // namespace tarvo
