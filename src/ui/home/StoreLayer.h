#pragma once

// The store's page of the home slider: the fixed packages the store sells (gift, coin and lives
// cards from "settings/StorePage.json") and buttons for more coins, free coins, removing ads and
// restoring purchases. Every buy-like control opens the store panel; nothing here sells anything.
// The page also holds the coin-package card the store panel copies once per offer.

#include "platform/engine/Ref.h"
#include "ui/store/StoreCalls.h"
#include "ui/views/SliderNode.h"

#include <string>
#include <string_view>
#include <vector>

namespace platform {
class Node;
class UiScrollView;
} // namespace platform

namespace tarvo {

class GiftPackageView;
struct StorePageContent;
class LifePackageView;

class StoreLayer final : public SliderNode {
public:
    static constexpr std::string_view RestoreNote = StoreCalls::RestoreNote;
    static constexpr std::string_view ContentPath = "settings/StorePage";

    // The coin-package card (a template path), copied by the store panel and by the page's coin row.
    std::string coinPackageTemplate = "Store/CoinPackageCard";
    // The cards drawn, in page order.
    std::vector<platform::Ref<GiftPackageView>> giftCards;
    std::vector<platform::Ref<platform::Node>> coinCards;
    std::vector<platform::Ref<LifePackageView>> lifeCards;
    platform::Ref<platform::UiScrollView> scroll;

    // The page with the packages of content; none: those of the assets' store page file.
    static StoreLayer& Create(platform::Node& parent, const StorePageContent* content = nullptr);

    void InitView() override { }
    void OpenStore();
    void FreeCoin();
    void RemoveAds();
    void Restore();

protected:
    void OnRemove() override;

private:
    void Fill(platform::Node& list, const StorePageContent& packages);
};

} // namespace tarvo
