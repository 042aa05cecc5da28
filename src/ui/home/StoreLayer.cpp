/*
 * Builds the store page: a scrolling list of gift, coin and life packages, with four buttons below
 * it. Create takes the packages it is given or reads them from the assets, and Fill lays them out
 * from the top down, with y as the running lower end of the list. Packages that cannot be shown
 * are left out and their place is closed up. Taps on coin cards and on the buttons go through
 * StoreCalls. The coin card template is shared with DynamicStorePanel for as long as the page
 * exists.
 */
#include "ui/home/StoreLayer.h"

#include "platform/Log.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Node.h"
#include "platform/engine/ui/UiButton.h"
#include "platform/engine/ui/UiRect.h"
#include "platform/engine/ui/UiScrollView.h"
#include "services/ui/CoinPackageView.h"
#include "services/ui/DynamicStorePanel.h"
#include "session/Theme.h"
#include "ui/home/HomeParts.h"
#include "ui/store/GiftPackageView.h"
#include "ui/store/LifePackageView.h"
#include "ui/store/StoreCalls.h"
#include "ui/store/StoreCards.h"
#include "ui/store/StorePackages.h"
#include "ui/views/ViewBuild.h"

#include <fmt/format.h>

namespace tarvo {

using TarvoIntegration::CoinPackageView;
using TarvoIntegration::DynamicStorePanel;

namespace {

constexpr float kListTop = 100.0f;
// Clears the two button rows: the upper one is centred at 122 and 64 high, so it ends at 154, 18
// below the list.
constexpr float kListBottom = 172.0f;
constexpr float kRowWidth = 660.0f;
constexpr float kGap = 22.0f;
constexpr float kSectionHeight = 50.0f;
constexpr float kGiftHeight = 250.0f;
constexpr float kLifeHeight = 250.0f;
constexpr int kPerRow = 3;

// A row of the list, anchored to the content's top edge.
platform::Node& Row(platform::Node& content, const std::string& name, float& y, float height)
{
    // y is the top edge of the next row and grows more negative going down, while the position is
    // the row's centre. From y = -22, a row 250 high is centred at -147 and leaves y at -294, one
    // gap below its lower edge.
    platform::Node& row = Theme::Rect(content,
        {.name = name, .anchor = Theme::Top, .pos = {0, y - height / 2}, .size = {kRowWidth, height}})
                              .GetNode();
    y -= height + kGap;
    return row;
}

void Section(platform::Node& content, const std::string& name, const std::string& text, float& y)
{
    platform::Node& row = Row(content, name, y, kSectionHeight);
    Theme::Label(row,
        {.name = "Text",
            .size = {kRowWidth, kSectionHeight},
            .text = text,
            .fontSize = Theme::HeadingSize,
            .color = StoreCards::SectionText,
            .align = platform::UiTextAlign::Left});
}

// Where card i of a row of kPerRow sits, and how wide every card is.
float CardWidth()
{
    // Three cards and two gaps fill the row: (660 - 44) / 3 is about 205.3.
    return (kRowWidth - kGap * static_cast<float>(kPerRow - 1)) / static_cast<float>(kPerRow);
}
float CardX(std::size_t i)
{
    // Measured from the row's centre to the card's centre: about -227.3, 0 and 227.3 for the three
    // columns. The remainder lets a running index be passed in, so card 3 is back in the first
    // column.
    return -kRowWidth / 2 + CardWidth() / 2 + static_cast<float>(i % kPerRow) * (CardWidth() + kGap);
}

} // namespace

StoreLayer& StoreLayer::Create(platform::Node& parent, const StorePageContent* packages)
{
    platform::Node& page = HomeParts::Page(parent, "StorePage");
    HomeParts::Heading(page, "Store");
    auto& layer = page.AddComponent<StoreLayer>();
    // Gives the store panel this page's card template; OnRemove takes it back.
    DynamicStorePanel::SetCardTemplate(layer.coinPackageTemplate);

    platform::UiScrollView* scroller = nullptr;
    platform::UiRect& content = HomeParts::ScrollList(page, "Packages", kListBottom, kListTop, scroller);
    layer.scroll = scroller;
    if (packages != nullptr) {
        layer.Fill(content.GetNode(), *packages);
    } else {
        // Unreadable content is logged and goes no further, so the buttons below are still made.
        try {
            layer.Fill(content.GetNode(),
                StorePageContent::Read(
                    *page.GetEngine().GetAssets().LoadRecord(ContentPath), StorePageContent::File));
        } catch (const std::exception& failure) {
            platform::Log::Error("Store page content unreadable: {}", failure.what());
        }
    }

    struct Entry {
        const char* name;
        const char* caption;
        void (StoreLayer::*operation)();
        platform::Color color;
        glm::vec2 pos;
    };
    const Entry entries[] = {
        {"OpenStore", "More offers", &StoreLayer::OpenStore, Theme::ButtonColor, {-170, 122}},
        {"FreeCoin", "Free coins", &StoreLayer::FreeCoin, Theme::ButtonAlt, {170, 122}},
        {"RemoveAds", "Remove ads", &StoreLayer::RemoveAds, Theme::Booster, {-170, 46}},
        {"Restore", "Restore purchases", &StoreLayer::Restore, Theme::ButtonQuiet, {170, 46}},
    };
    for (const Entry& entry : entries) {
        Theme::Button(page,
            {.name = entry.name,
                .anchor = Theme::Bottom,
                .pos = entry.pos,
                .size = {320, 64},
                .color = entry.color,
                .caption = entry.caption,
                .fontSize = Theme::BodySize,
                .clicked = Calls(layer, entry.operation)});
    }
    return layer;
}

// Runs once per page: the life cards are placed by the size of lifeCards, which has to start
// empty.
void StoreLayer::Fill(platform::Node& content, const StorePageContent& packages)
{
    platform::Engine& engine = GetEngine();
    float y = -kGap;
    for (std::size_t i = 0; i < packages.giftPackages.size(); ++i) {
        platform::Node& row = Row(content, fmt::format("Gift{}", i), y, kGiftHeight);
        GiftPackageView& card = GiftPackageView::Create(row, {0, 0}, {kRowWidth, kGiftHeight});
        card.packageSprList = packages.packageSprList;
        card.itemSprList = packages.itemSprList;
        if (card.ShowView(packages.giftPackages[i])) {
            giftCards.emplace_back(card);
        } else {
            row.Remove();
            // Gives back exactly what Row took, so the next gift moves up into the place of the
            // rejected one.
            y += kGiftHeight + kGap;
        }
    }

    // Coin packages: copies of the store panel's card, showing the package instead of an offer.
    CoinPackageView::Register(engine.GetComponentRegistry());
    // Packages without a picture are dropped before the layout, so the index below counts only
    // shown cards and the rows have no holes. The pointers lead into packages and are used only
    // during this call.
    std::vector<std::pair<const CoinPackageItem*, const std::string*>> coins;
    for (const CoinPackageItem& item : packages.coinPackages) {
        const std::string* picture = PackagePicture(
            "coin", item.packageValue, item.packID, packages.coinSprList, engine.GetAssets());
        if (picture == nullptr) {
            continue;
        }
        coins.emplace_back(&item, picture);
    }
    platform::Node* coinRow = nullptr;
    for (std::size_t i = 0; i < coins.size(); ++i) {
        if (i % kPerRow == 0) {
            if (i == 0) {
                // Sits inside the loop so that no heading appears when there are no coin packages
                // to show.
                Section(content, "CoinsHeading", "Coins", y);
            }
            coinRow = nullptr;
        }
        platform::Node* card = nullptr;
        try {
            if (coinRow == nullptr) {
                // The row's height follows the card's shape once the first card is made.
                coinRow = &Row(content, fmt::format("Coins{}", i / kPerRow), y, 0.0f);
            }
            card = &engine.CreateFromTemplate(coinPackageTemplate, coinRow);
        } catch (const std::exception& failure) {
            platform::Log::Warning("Store page: coin card unavailable: {}", failure.what());
            // The cards share one template, so one failure ends the coin section; the lives
            // section is still built.
            break;
        }
        platform::UiRect& rect = platform::UiRect::On(*card);
        const glm::vec2 size = rect.ExtraSize();
        // Fits the card to its column and keeps its shape: a card 308 wide gets a scale of about
        // 0.67, so a height of 300 becomes 200. A width of zero keeps scale 1 and avoids dividing
        // by zero.
        const float scale = size.x > 0.0f ? CardWidth() / size.x : 1.0f;
        // Centre anchors and a centre pivot make CardX the distance between the two centres,
        // whatever the template was set to.
        rect.SetAnchors({0.5f, 0.5f}, {0.5f, 0.5f});
        rect.SetPivot({0.5f, 0.5f});
        rect.SetLocalScale({scale, scale});
        rect.SetPivotPosition({CardX(i), 0});
        if (i % kPerRow == 0) {
            // Now the row knows how high its cards are.
            const float height = size.y * scale;
            platform::UiRect& rowRect = platform::UiRect::On(*coinRow);
            rowRect.SetExtraSize({kRowWidth, height});
            // Row was called with height 0 and has already taken one gap, so y + kGap is the row's
            // true top. If y was -100 before the row, it is now -122; a height of 200 puts the
            // centre at -200, and y ends at -322, one gap below the row.
            rowRect.SetPivotPosition({0, y + kGap - height / 2});
            y -= height;
        }
        if (auto* view = card->GetComponent<CoinPackageView>()) {
            view->Show(coins[i].first->packageValue, coins[i].first->packagePrice, coins[i].second);
        }
        for (platform::UiButton* button : card->GetComponentsInChildren<platform::UiButton>(true)) {
            // Comes after Show and removes the card's own handlers, so a tap only opens the
            // catalogue.
            button->ClearClickListeners();
            button->AddClickListener(Calls(*this, &StoreLayer::OpenStore));
        }
        coinCards.emplace_back(*card);
    }

    bool lifeHeading = false;
    platform::Node* lifeRow = nullptr;
    for (const LifePackageItem& item : packages.lifePackages) {
        if (!lifeHeading) {
            Section(content, "LivesHeading", "Lives", y);
            lifeHeading = true;
        }
        // Counts the cards kept, not the packages seen, so the card after a rejected one takes
        // over its place in the same row.
        const std::size_t i = lifeCards.size();
        if (i % kPerRow == 0 && lifeRow == nullptr) {
            lifeRow = &Row(content, fmt::format("Lives{}", i / kPerRow), y, kLifeHeight);
        }
        LifePackageView& card = LifePackageView::Create(
            *lifeRow, fmt::format("LifePackage{}", i), {CardX(i), 0}, {CardWidth(), kLifeHeight});
        card.packageSprList = packages.lifeSprList;
        if (!card.ShowView(item)) {
            card.GetNode().Remove();
            continue;
        }
        lifeCards.emplace_back(card);
        if (lifeCards.size() % kPerRow == 0) {
            // The row is full; the next package starts a new one.
            lifeRow = nullptr;
        }
    }
    if (lifeHeading && lifeCards.empty()) {
        // Every package was skipped: no heading over an empty row.
        if (platform::Node* heading = content.FindChild("LivesHeading")) {
            heading->Remove();
        }
        if (lifeRow != nullptr) {
            lifeRow->Remove();
        }
        // Undoes both Row calls: 50 + 22 for the heading and 250 + 22 for the row, 344 in all.
        y += kSectionHeight + kLifeHeight + 2 * kGap;
    }
    platform::UiRect& list = platform::UiRect::On(content);
    // y is negative, so -y is the full height with a gap at each end: a single gift gives 22 + 250
    // + 22 = 294. The width is left as it was.
    list.SetExtraSize({list.ExtraSize().x, -y});
}

void StoreLayer::OnRemove()
{
    // Clears the shared template only while it is still this page's, so a different one set in the
    // meantime stays in use.
    if (DynamicStorePanel::CurrentCardTemplate() == coinPackageTemplate) {
        DynamicStorePanel::SetCardTemplate({});
    }
}

void StoreLayer::OpenStore()
{
    StoreCalls::OpenCatalog();
}

void StoreLayer::FreeCoin()
{
    StoreCalls::OpenCatalog();
}

void StoreLayer::RemoveAds()
{
    StoreCalls::OpenCatalog();
}

void StoreLayer::Restore()
{
    StoreCalls::Restore();
}

} // namespace tarvo
