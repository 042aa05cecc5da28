#pragma once

// Buy one booster for 400 coins (also offered as "watch an ad", which pays the same way on this
// build), or open the store for coin packs.

#include "session/GameView.h"
#include "session/SessionView.h"

#include <cstdint>
#include <string>
#include <vector>

namespace platform {
class UiGraphic;
class UiLabel;
} // namespace platform

namespace tarvo {

class IconGraphic;

struct BuyPackageData {
    std::int32_t totalValue = 0;
    float priceValue = 0.0f;

    // "$" and the shortest text that reads back as the same float, whatever the locale: 0.99
    // shows as "$0.99", 2 as "$2".
    [[nodiscard]] static std::string PriceText(float price);
    // "x" and the count.
    [[nodiscard]] static std::string TotalText(std::int32_t total);
};

struct BuyPackageView {
    platform::Ref<platform::UiGraphic> itemIcon;
    platform::Ref<platform::UiLabel> totalTxt;
    platform::Ref<platform::UiLabel> priceTxt;
};

class BuyBoostView final : public SessionView {
public:
    static constexpr std::int32_t kCoinPrice = 400;

    static BuyBoostView& Create(platform::Engine& engine, platform::Node& parent);

    GameView::BoostType currentType = GameView::BoostType::HINT;
    platform::Ref<platform::UiGraphic> titleIcon;
    platform::Ref<platform::UiGraphic> freePack1Icon;
    platform::Ref<platform::UiGraphic> freePack2Icon;
    // The booster's name on the big icon, so the card says which booster it sells.
    platform::Ref<platform::UiLabel> titleName;
    platform::Ref<IconGraphic> titlePicture;
    // Every picture of the booster on the card, redrawn for the booster the card sells.
    std::vector<platform::Ref<IconGraphic>> boostPictures;
    // One colour per booster type, standing for its icon.
    std::vector<platform::Color> boostIconList;
    std::vector<BuyPackageData> IAPPackageData;
    std::vector<BuyPackageView> IAPPackageView;

    using SessionView::InitView;
    void InitView(GameView::BoostType type);
    void ShowView() override;
    void BuyByCoin();
    void WatchAds();
    void MoreCoins();
    void BuyIAP(std::int32_t itemIndex);
};

} // namespace tarvo
