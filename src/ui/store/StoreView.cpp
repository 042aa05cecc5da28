/*
 * Builds the store popup with its coin, star and lives counters and three buttons, and copies
 * figures from the game manager into the counters. InitView fills coins and stars, while the lives
 * figures are written by the two change handlers. Button taps go through the view's own methods to
 * StoreCalls, and ShowView opens the store panel without a sound.
 */
#include "ui/store/StoreView.h"

#include "platform/engine/Node.h"
#include "platform/engine/ui/UiLabel.h"
#include "profile/LivesManager.h"
#include "session/GameManager.h"
#include "session/IconGraphic.h"
#include "session/RoundedBox.h"
#include "session/Theme.h"
#include "ui/store/StoreCalls.h"
#include "ui/views/ViewBuild.h"

#include <string>

namespace tarvo {

namespace {

// Makes one rounded counter box with an icon and returns its number label, which the view keeps
// for later updates. The icon covers -78 to -26 and the label starts at -26, so a wider icon would
// run into the number.
platform::UiLabel& Counter(
    platform::Node& card, const char* name, float x, IconShape shape, platform::Color color)
{
    platform::Node& box = Theme::Panel(card,
        {.name = name,
            .anchor = Theme::Top,
            .pos = {x, -150},
            .size = {170, 76},
            .color = Theme::BarTrack,
            .radius = 38})
                              .GetNode();
    Theme::Icon(box, {.name = "Icon", .pos = {-52, 0}, .size = {52, 52}, .shape = shape, .color = color});
    return Theme::Label(box, {.name = "Value", .pos = {24, 0}, .size = {100, 56}, .text = "0"});
}

} // namespace

StoreView& StoreView::Create(platform::Node& parent)
{
    auto& view = MakeView<StoreView>(parent, "StoreView");
    platform::Node& card = PopupCard(view.GetNode(), {620, 640}, "Store");
    CloseButton(card, Calls(view, &StoreView::ClosePopup));
    // Boxes 170 wide at -200, 0 and 200 leave gaps of 30 and stay inside the card's half width of
    // 310.
    view.coinTxt = &Counter(card, "Coins", -200, IconShape::Coin, Theme::Coin);
    view.starTxt = &Counter(card, "Stars", 0, IconShape::Star, Theme::Gold);
    view.heartTxt = &Counter(card, "Lives", 200, IconShape::Heart, Theme::Heart);
    view.heartFullTxt = &Theme::Label(card,
        {.name = "Recovery",
            .anchor = Theme::Top,
            .pos = {200, -212},
            .size = {200, 32},
            .text = "",
            .fontSize = Theme::SmallSize,
            .color = Theme::TextDark});
    // Each row ties a caption to the member function its button runs, so the loop below can build
    // the buttons alike. The y values are 110 apart for buttons 90 high, leaving 20 between them;
    // a fourth row at -350 would fall below the card's edge at -320.
    struct Entry {
        const char* name;
        const char* caption;
        void (StoreView::*operation)();
        platform::Color color;
        float y;
    };
    const Entry entries[] = {
        {"FreeCoin", "Free coins", &StoreView::FreeCoin, Theme::ButtonColor, -20},
        {"RemoveAds", "Remove ads", &StoreView::RemoveAds, Theme::Booster, -130},
        {"Restore", "Restore purchases", &StoreView::Restore, Theme::ButtonQuiet, -240},
    };
    for (const Entry& entry : entries) {
        Theme::Button(card,
            {.name = entry.name,
                .pos = {0, entry.y},
                .size = {420, 90},
                .color = entry.color,
                .caption = entry.caption,
                .clicked = Calls(view, entry.operation)});
    }
    return view;
}

// Lives are not touched here: their counter keeps "0" and the recovery text stays empty until the
// handlers below run.
void StoreView::InitView()
{
    UpdateCoinTxt();
    UpdateStarTxt();
}

void StoreView::ShowView()
{
    StoreCalls::OpenCatalogQuietly();
}

void StoreView::UpdateCoinTxt()
{
    // Without a game manager or a label the old text simply stays.
    if (const GameManager* gm = GameManager::Existing(); gm != nullptr && coinTxt) {
        coinTxt->SetText(std::to_string(gm->currentCoin));
    }
}

void StoreView::UpdateStarTxt()
{
    if (const GameManager* gm = GameManager::Existing(); gm != nullptr && starTxt) {
        starTxt->SetText(std::to_string(gm->currentStar));
    }
}

void StoreView::OnLivesChanged()
{
    const GameManager* gm = GameManager::Existing();
    // The manager can exist while Lives is still null, so both are tested before the text is read.
    if (gm != nullptr && gm->Lives() != nullptr && heartTxt) {
        heartTxt->SetText(gm->Lives()->LivesText());
    }
}

void StoreView::OnTimeToNextLifeChanged()
{
    const GameManager* gm = GameManager::Existing();
    if (gm != nullptr && gm->Lives() != nullptr && heartFullTxt) {
        heartFullTxt->SetText(gm->Lives()->RemainingTimeString());
    }
}

void StoreView::ClosePopup()
{
    HideView();
}

// Runs the same call as RemoveAds: the button sound, then the store panel. No coins are granted
// here.
void StoreView::FreeCoin()
{
    StoreCalls::OpenCatalog();
}

void StoreView::RemoveAds()
{
    StoreCalls::OpenCatalog();
}

void StoreView::Restore()
{
    StoreCalls::Restore();
}

} // namespace tarvo
