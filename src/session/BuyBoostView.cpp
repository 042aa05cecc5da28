#include "session/BuyBoostView.h"

#include "platform/engine/Engine.h"
#include "platform/engine/ui/UiButton.h"
#include "platform/engine/ui/UiImage.h"
#include "platform/engine/ui/UiLabel.h"
#include "profile/PlayerData.h"
#include "session/AudioManager.h"
#include "session/GameManager.h"
#include "session/IconGraphic.h"
#include "session/RoundedBox.h"
#include "session/Theme.h"
#include "session/UIManager.h"

#include <fmt/format.h>

namespace tarvo {

using TarvoIntegration::PlayerData;

BuyBoostView& BuyBoostView::Create(platform::Engine& engine, platform::Node& parent)
{
    platform::UiRect& root = Theme::Fill(engine, parent, "BuyBoostView");
    root.GetNode().AddComponent<platform::UiImage>().SetColor(Theme::Backdrop);
    auto& view = root.GetNode().AddComponent<BuyBoostView>();
    platform::Ref<BuyBoostView> self(view);
    platform::Node& card
        = Theme::Panel(engine, root.GetNode(), "Card", Theme::Center, {0, 0}, {560, 760}, Theme::Card, true)
              .GetNode();
    Theme::Label(engine, card, "Title", Theme::Top, {0, -55}, {460, 60}, "Get a booster", Theme::HeadingSize,
        Theme::TextDark);
    RoundedBox& titleIcon = Theme::Panel(engine, card, "TitleIcon", Theme::Top, {0, -160}, {150, 96},
        Theme::Booster, false, Theme::ButtonRadius);
    view.titleIcon = &titleIcon;
    view.titleName = &Theme::Label(
        engine, titleIcon.GetNode(), "Name", Theme::Center, {0, 0}, {140, 60}, "Hint", Theme::HeadingSize);
    view.boostIconList
        = {{0.98f, 0.78f, 0.22f, 1.0f}, {0.55f, 0.35f, 0.90f, 1.0f}, {0.45f, 0.80f, 1.0f, 1.0f}};
    view.freePack1Icon = &Theme::Panel(
        engine, card, "FreePack1", Theme::Center, {-180, 110}, {60, 60}, Theme::Booster, false, 14.0f);
    view.freePack2Icon = &Theme::Panel(
        engine, card, "FreePack2", Theme::Center, {-180, 10}, {60, 60}, Theme::Booster, false, 14.0f);
    Theme::Button(
        engine, card, "BuyByCoin", Theme::Center, {60, 110}, {300, 80}, Theme::ButtonColor, "x1   400 coins")
        .AddClickListener([self] {
            if (self) {
                self->BuyByCoin();
            }
        });
    Theme::Button(
        engine, card, "WatchAds", Theme::Center, {60, 10}, {300, 80}, Theme::ButtonAlt, "x1   Watch an ad")
        .AddClickListener([self] {
            if (self) {
                self->WatchAds();
            }
        });
    view.IAPPackageData = {{5, 1.99f}, {12, 3.99f}};
    for (std::size_t i = 0; i < view.IAPPackageData.size(); ++i) {
        const float y = -110.0f - 110.0f * static_cast<float>(i);
        platform::UiButton& pack = Theme::Button(engine, card, fmt::format("Package{}", i), Theme::Center,
            {0, y}, {460, 90}, Theme::ButtonQuiet, "");
        const auto index = static_cast<std::int32_t>(i);
        pack.AddClickListener([self, index] {
            if (self) {
                self->BuyIAP(index);
            }
        });
        BuyPackageView package;
        package.itemIcon = &Theme::Panel(
            engine, pack.GetNode(), "Icon", Theme::Center, {-170, 0}, {60, 60}, Theme::Booster, false, 14.0f);
        package.totalTxt = &Theme::Label(
            engine, pack.GetNode(), "Total", Theme::Center, {-60, 0}, {140, 60}, "", Theme::BodySize);
        platform::Node& tag
            = Theme::Rect(engine, pack.GetNode(), "PriceTag", Theme::Center, {120, 0}, {160, 60}).GetNode();
        package.priceTxt
            = &Theme::Label(engine, tag, "Price", Theme::Center, {0, 0}, {160, 60}, "", Theme::BodySize);
        view.IAPPackageView.push_back(package);
    }
    platform::UiButton& moreCoins = Theme::Button(engine, card, "MoreCoins", Theme::Bottom, {0, 50},
        {260, 64}, Theme::Gold, "More coins", Theme::BodySize);
    // White on gold is hard to read.
    if (platform::UiLabel* caption = Theme::Caption(moreCoins)) {
        caption->SetColor(Theme::TextDark);
    }
    moreCoins.AddClickListener([self] {
        if (self) {
            self->MoreCoins();
        }
    });
    Theme::Button(engine, card, "Close", Theme::TopRight, {-40, -40}, {64, 64}, Theme::Badge, "X")
        .AddClickListener([self] {
            if (self) {
                AudioManager::ButtonSound();
                self->HideView();
            }
        });
    view.HideNow();
    return view;
}

void BuyBoostView::InitView(GameView::BoostType type)
{
    currentType = type;
}

void BuyBoostView::ShowView()
{
    for (const BuyPackageView& package : IAPPackageView) {
        if (package.priceTxt) {
            if (platform::Node* holder = package.priceTxt->GetNode().Parent()) {
                holder->SetActive(false);
            }
        }
    }
    SessionView::ShowView();
    const auto index = static_cast<std::size_t>(currentType);
    const platform::Color icon = index < boostIconList.size() ? boostIconList[index] : Theme::Booster;
    if (titleName) {
        titleName->SetText(currentType == GameView::BoostType::HINT ? "Hint"
                : currentType == GameView::BoostType::SHUFFLE       ? "Shuffle"
                                                                    : "Freeze");
    }
    if (titleName) {
        // Dark letters on the light booster colours, white on the deep ones.
        const float light = 0.30f * icon.r + 0.59f * icon.g + 0.11f * icon.b;
        titleName->SetColor(light > 0.6f ? Theme::TextDark : Theme::TextLight);
    }
    for (const auto& image : {titleIcon, freePack1Icon, freePack2Icon}) {
        if (image) {
            image->SetColor(icon);
        }
    }
    for (std::size_t i = 0; i < IAPPackageView.size(); ++i) {
        const BuyPackageView& package = IAPPackageView[i];
        if (package.itemIcon) {
            package.itemIcon->SetColor(icon);
        }
        if (i < IAPPackageData.size()) {
            if (package.priceTxt) {
                package.priceTxt->SetText(fmt::format("${}", IAPPackageData[i].priceValue));
            }
            if (package.totalTxt) {
                package.totalTxt->SetText(fmt::format("x{}", IAPPackageData[i].totalValue));
            }
        }
    }
}

void BuyBoostView::BuyByCoin()
{
    AudioManager::ButtonSound();
    GameManager* gm = GameManager::Existing();
    if (gm == nullptr) {
        return;
    }
    if (gm->currentCoin < kCoinPrice) {
        HideView();
        if (gm->uiManager) {
            gm->uiManager->storeView.ShowView();
        }
        return;
    }
    const char* id = currentType == GameView::BoostType::HINT ? "101"
        : currentType == GameView::BoostType::SHUFFLE         ? "102"
                                                              : "103";
    if (PlayerData::Exchange(kCoinPrice, id)) {
        HideView();
    }
}

void BuyBoostView::WatchAds()
{
    BuyByCoin();
}

void BuyBoostView::MoreCoins()
{
    if (GameManager* gm = GameManager::Existing(); gm != nullptr && gm->uiManager) {
        gm->uiManager->OpenStoreCatalog();
    }
}

void BuyBoostView::BuyIAP(std::int32_t /*itemIndex*/)
{
    MoreCoins();
}

} // namespace tarvo
