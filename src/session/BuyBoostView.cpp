/*
 * Builds the card that sells one booster and redraws it for the booster on offer. Create lays out
 * the node tree once, hidden, and keeps handles to the parts that change. To open it, a caller
 * passes the booster type to InitView and then calls ShowView, which paints colours, name,
 * pictures and pack texts from that type. The tap listeners lead either to BuyByCoin, which checks
 * the coins held by GameManager and asks PlayerData for the exchange, or to the store catalog. The
 * pack data and pack row lists run in parallel, so an index means the same pack in both.
 */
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

#include <array>
#include <charconv>

namespace tarvo {

using TarvoIntegration::PlayerData;

BuyBoostView& BuyBoostView::Create(platform::Engine& /*engine*/, platform::Node& parent)
{
    platform::UiRect& root = Theme::Fill(parent, {.name = "BuyBoostView"});
    root.GetNode().AddComponent<platform::UiImage>().SetColor(Theme::Backdrop);
    auto& view = root.GetNode().AddComponent<BuyBoostView>();
    // The tap listeners below outlive this function, so they capture this handle by value and test
    // it before each call instead of holding the local reference.
    platform::Ref<BuyBoostView> self(view);
    platform::Node& card = Theme::Panel(
        root.GetNode(), {.name = "Card", .size = {560, 760}, .color = Theme::Card, .catchesTaps = true})
                               .GetNode();
    Theme::Label(card,
        {.name = "Title",
            .anchor = Theme::Top,
            .pos = {0, -55},
            .size = {460, 60},
            .text = "Get a booster",
            .fontSize = Theme::HeadingSize,
            .color = Theme::TextDark});
    RoundedBox& titleIcon = Theme::Panel(card,
        {.name = "TitleIcon",
            .anchor = Theme::Top,
            .pos = {0, -160},
            .size = {210, 96},
            .color = Theme::Booster,
            .catchesTaps = false,
            .radius = Theme::ButtonRadius});
    // Stored as a plain graphic, because ShowView needs no more than its colour; the picture on it
    // is kept separately so that its shape can change too.
    view.titleIcon = &titleIcon;
    view.titlePicture = &Theme::Icon(titleIcon.GetNode(),
        {.name = "Picture",
            .pos = {-40, 0},
            .size = {64, 64},
            .shape = IconShape::Bulb,
            .color = Theme::TextLight});
    // Each booster picture on the card must be added to this list as well as to its own field,
    // since ShowView changes shapes through the list alone. A picture left out would stay a bulb
    // when the card sells a shuffle.
    view.boostPictures.push_back(view.titlePicture);
    view.titleName = &Theme::Label(titleIcon.GetNode(),
        {.name = "Name", .pos = {30, 0}, .size = {100, 60}, .text = "Hint", .fontSize = Theme::BodySize});
    // Indexed by the numeric value of the booster type, so the order here must follow the order of
    // that enum. A type past the end of the list falls back to Theme::Booster in ShowView.
    view.boostIconList
        = {{0.98f, 0.78f, 0.22f, 1.0f}, {0.55f, 0.35f, 0.90f, 1.0f}, {0.45f, 0.80f, 1.0f, 1.0f}};
    {
        IconGraphic& pack = Theme::Icon(card,
            {.name = "FreePack1",
                .pos = {-180, 110},
                .size = {64, 64},
                .shape = IconShape::Bulb,
                .color = Theme::Booster});
        view.freePack1Icon = &pack;
        view.boostPictures.emplace_back(pack);
    }
    {
        IconGraphic& pack = Theme::Icon(card,
            {.name = "FreePack2",
                .pos = {-180, 10},
                .size = {64, 64},
                .shape = IconShape::Bulb,
                .color = Theme::Booster});
        view.freePack2Icon = &pack;
        view.boostPictures.emplace_back(pack);
    }
    Theme::Button(card,
        {.name = "BuyByCoin",
            .pos = {60, 110},
            .size = {300, 80},
            .color = Theme::ButtonColor,
            .caption = ""})
        .AddClickListener([self] {
            if (self) {
                self->BuyByCoin();
            }
        });
    // The row is found again by the name given just above; the two strings must stay equal, or the
    // button is left without its amount, coin and price. The price is fixed text, so a change to
    // kCoinPrice has to be made here as well.
    if (platform::Node* coinRow = card.FindChild("BuyByCoin")) {
        Theme::Label(*coinRow,
            {.name = "Amount", .pos = {-90, 0}, .size = {80, 50}, .text = "x1", .fontSize = Theme::BodySize});
        Theme::Icon(*coinRow,
            {.name = "Coin",
                .pos = {20, 0},
                .size = {44, 44},
                .shape = IconShape::Coin,
                .color = Theme::Coin});
        Theme::Label(*coinRow,
            {.name = "Price",
                .pos = {90, 0},
                .size = {90, 50},
                .text = "400",
                .fontSize = Theme::HeadingSize});
    }
    Theme::Button(card,
        {.name = "WatchAds",
            .pos = {60, 10},
            .size = {300, 80},
            .color = Theme::ButtonAlt,
            .caption = "x1   Watch an ad"})
        .AddClickListener([self] {
            if (self) {
                self->WatchAds();
            }
        });
    // Filled before the loop because its size decides how many pack rows are built. Each entry is
    // a booster count and a price, so the first row reads x5 and the second x12.
    view.IAPPackageData = {{5, 1.99f}, {12, 3.99f}};
    for (std::size_t i = 0; i < view.IAPPackageData.size(); ++i) {
        // Rows go down in steps of 110 units: the first sits at -110 and the second at -220. With
        // a height of 90 that leaves a gap of 20 between them.
        const float y = -110.0f - 110.0f * static_cast<float>(i);
        platform::UiButton& pack = Theme::Button(card,
            {.name = fmt::format("Package{}", i),
                .pos = {0, y},
                .size = {460, 90},
                .color = Theme::ButtonQuiet,
                .caption = ""});
        // Copied into the listener by value, because the loop counter is gone by the time the row
        // is tapped.
        const auto index = static_cast<std::int32_t>(i);
        pack.AddClickListener([self, index] {
            if (self) {
                self->BuyIAP(index);
            }
        });
        BuyPackageView package;
        IconGraphic& item = Theme::Icon(pack.GetNode(),
            {.name = "Icon",
                .pos = {-170, 0},
                .size = {62, 62},
                .shape = IconShape::Bulb,
                .color = Theme::Booster});
        package.itemIcon = &item;
        view.boostPictures.emplace_back(item);
        // These packs are sold in the store: the row says so where a coin price would be.
        Theme::Label(pack.GetNode(),
            {.name = "Shop",
                .pos = {120, 0},
                .size = {160, 60},
                .text = "In store",
                .fontSize = Theme::SmallSize});
        package.totalTxt = &Theme::Label(pack.GetNode(),
            {.name = "Total", .pos = {-60, 0}, .size = {140, 60}, .text = "", .fontSize = Theme::BodySize});
        // The price gets a holder node of its own so that ShowView can switch it off as a whole.
        // It has the same place and size as the Shop label, so just one of the two can be readable
        // at a time.
        platform::Node& tag
            = Theme::Rect(pack.GetNode(), {.name = "PriceTag", .pos = {120, 0}, .size = {160, 60}}).GetNode();
        package.priceTxt = &Theme::Label(
            tag, {.name = "Price", .size = {160, 60}, .text = "", .fontSize = Theme::BodySize});
        // Pushed once per data entry and in the same order, which is what lets ShowView use one
        // index for both lists.
        view.IAPPackageView.push_back(package);
    }
    platform::UiButton& moreCoins = Theme::Button(card,
        {.name = "MoreCoins",
            .anchor = Theme::Bottom,
            .pos = {0, 50},
            .size = {260, 64},
            .color = Theme::Gold,
            .caption = "More coins",
            .fontSize = Theme::BodySize});
    // White on gold is hard to read.
    if (platform::UiLabel* caption = Theme::Caption(moreCoins)) {
        caption->SetColor(Theme::TextDark);
    }
    moreCoins.AddClickListener([self] {
        if (self) {
            self->MoreCoins();
        }
    });
    Theme::Button(card,
        {.name = "Close",
            .anchor = Theme::TopRight,
            .pos = {-40, -40},
            .size = {64, 64},
            .color = Theme::Badge,
            .caption = ""})
        .AddClickListener([self] {
            if (self) {
                AudioManager::ButtonSound();
                self->HideView();
            }
        });
    if (platform::Node* close = card.FindChild("Close")) {
        Theme::Icon(*close,
            {.name = "Cross", .size = {34, 34}, .shape = IconShape::Close, .color = Theme::TextLight});
    }
    view.HideNow();
    return view;
}

// Records the type and draws nothing, so it has to come before ShowView; called on a card already
// up, it would change what BuyByCoin buys while the card still shows the earlier booster.
void BuyBoostView::InitView(GameView::BoostType type)
{
    currentType = type;
}

void BuyBoostView::ShowView()
{
    // Switches off the holder of each price, since it lies exactly on the "In store" label and the
    // two texts would overlap. The price text is still filled in below, ready if the holder is
    // ever shown.
    for (const BuyPackageView& package : IAPPackageView) {
        if (package.priceTxt) {
            if (platform::Node* holder = package.priceTxt->GetNode().Parent()) {
                holder->SetActive(false);
            }
        }
    }
    SessionView::ShowView();
    // The cast is unsigned, so even a negative value would turn into a huge index and take the
    // fallback colour rather than read outside the list.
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
        // Weighted brightness decides the letters. The first list colour gives 0.294 + 0.460 +
        // 0.024, about 0.78, and takes dark text; the second gives about 0.47 and takes white; the
        // third about 0.72 and takes dark. The title picture follows the same test so that it
        // matches the name beside it.
        titleName->SetColor(light > 0.6f ? Theme::TextDark : Theme::TextLight);
        if (titlePicture) {
            titlePicture->SetColor(light > 0.6f ? Theme::TextDark : Theme::TextLight);
        }
    }
    // Anything that is neither hint nor shuffle counts as freeze. The name above and the id in
    // BuyByCoin are chosen the same way, so a new type must be added in the three places together.
    const IconShape picture = currentType == GameView::BoostType::HINT ? IconShape::Bulb
        : currentType == GameView::BoostType::SHUFFLE                  ? IconShape::Shuffle
                                                                       : IconShape::Snowflake;
    for (const auto& image : {titleIcon, freePack1Icon, freePack2Icon}) {
        if (image) {
            image->SetColor(icon);
        }
    }
    for (const auto& shaped : boostPictures) {
        if (shaped) {
            shaped->SetShape(picture);
        }
    }
    for (std::size_t i = 0; i < IAPPackageView.size(); ++i) {
        const BuyPackageView& package = IAPPackageView[i];
        if (package.itemIcon) {
            package.itemIcon->SetColor(icon);
        }
        // Both lists are public and could differ in length; a row without data keeps the text it
        // had.
        if (i < IAPPackageData.size()) {
            if (package.priceTxt) {
                package.priceTxt->SetText(BuyPackageData::PriceText(IAPPackageData[i].priceValue));
            }
            if (package.totalTxt) {
                package.totalTxt->SetText(BuyPackageData::TotalText(IAPPackageData[i].totalValue));
            }
        }
    }
}

std::string BuyPackageData::PriceText(float price)
{
    // The shortest digits that read back as the same float, never the locale's separators.
    std::array<char, 64> digits{};
    // The call writes no terminating zero, so the text is taken as the range from the start of the
    // buffer to end. For 1.99f that is the four characters 1.99, giving "$1.99".
    const auto [end, failure] = std::to_chars(digits.data(), digits.data() + digits.size(), price);
    if (failure != std::errc()) {
        return "$";
    }
    std::string text = "$";
    text.append(digits.data(), end);
    return text;
}

std::string BuyPackageData::TotalText(std::int32_t total)
{
    return fmt::format("x{}", total);
}

void BuyBoostView::BuyByCoin()
{
    AudioManager::ButtonSound();
    GameManager* gm = GameManager::Existing();
    if (gm == nullptr) {
        return;
    }
    // Exactly 400 coins are enough; with 399 the card closes and the store opens in its place.
    if (gm->currentCoin < kCoinPrice) {
        HideView();
        if (gm->uiManager) {
            gm->uiManager->storeView.ShowView();
        }
        return;
    }
    // A second tap lands while the view fades out after the first one bought: it buys no more.
    if (!IsShown()) {
        return;
    }
    // The profile is told what to buy by this id, so it must agree with the booster that ShowView
    // drew.
    const char* id = currentType == GameView::BoostType::HINT ? "101"
        : currentType == GameView::BoostType::SHUFFLE         ? "102"
                                                              : "103";
    // The card closes only when the exchange is accepted. After a refusal it stays up and the
    // player can try again.
    if (PlayerData::Exchange(kCoinPrice, id)) {
        HideView();
    }
}

void BuyBoostView::WatchAds()
{
    // Takes the whole coin path, with the same price, checks and click sound.
    BuyByCoin();
}

void BuyBoostView::MoreCoins()
{
    // Unlike the path for too few coins in BuyByCoin, this does not hide the card itself before
    // opening the catalog.
    if (GameManager* gm = GameManager::Existing(); gm != nullptr && gm->uiManager) {
        gm->uiManager->OpenStoreCatalog();
    }
}

void BuyBoostView::BuyIAP(std::int32_t /*itemIndex*/)
{
    MoreCoins();
}

} // namespace tarvo
