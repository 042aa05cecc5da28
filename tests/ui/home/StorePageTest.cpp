// The store screens: every buy-like control (the page's buttons, the gift, coin and lives cards,
// the store view, the booster pack view) opens the store panel once and buys nothing; restore
// only explains; the store view writes the counters it has and skips the ones it lacks; a package
// without a picture or a value is skipped with a warning naming it; pack prices read back exactly.

#include "HomeScene.h"

#include "platform/LogCapture.h"
#include "platform/engine/ui/UiCanvas.h"
#include "platform/engine/ui/UiScrollView.h"
#include "profile/LivesManager.h"
#include "services/StoreCatalogService.h"
#include "services/ui/DynamicStorePanel.h"
#include "session/BuyBoostView.h"
#include "session/FailView.h"
#include "ui/feedback/GameFeedback.h"
#include "ui/home/StoreLayer.h"
#include "ui/store/GiftPackageView.h"
#include "ui/store/LifePackageView.h"
#include "ui/store/StorePackages.h"
#include "ui/store/StoreView.h"
#include "ui/views/SliderView.h"

#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <functional>

namespace tarvo {
namespace {

using TarvoIntegration::DynamicStorePanel;
using TarvoIntegration::StorePanelHooks;

// Opens the store screens with the purchase hook and the toast observer replaced by recorders.
// Both write into this fixture, so they have to be removed before it is destroyed.
class StorePage : public test::HomeScene {
protected:
    // Raised by the purchase hook alone, so 0 at the end of a test means no purchase was started.
    int purchases = 0;
    // The display text of each toast, in the order they were shown.
    std::vector<std::string> toasts;

    void SetUp() override
    {
        // The base comes first: the feedback installed below is given the scene's engine.
        test::HomeScene::SetUp();
        // A purchase could only start through the store panel's hook: count any that does.
        DynamicStorePanel::SetHooks(StorePanelHooks{.purchaseAvailable = [] { return true; },
            .purchase = [this](const TarvoIntegration::StoreOffer&) { return ++purchases > 0; },
            .toast = {},
            .parent = {}});
        GameFeedback::Install(&engine);
        GameFeedback::SetObserver(
            {.toast = [this](const GameFeedback::QueuedToast& toast) { toasts.push_back(toast.Display()); },
                .dialog = {}});
    }
    void TearDown() override
    {
        // The callbacks hold a pointer to this fixture and the feedback one to the engine. All are
        // released before the base takes the scene down.
        GameFeedback::SetObserver({});
        GameFeedback::Install(nullptr);
        DynamicStorePanel::SetHooks({});
        test::HomeScene::TearDown();
    }

    // Slides to the store page and gives it a second to settle before cards are tapped. The check
    // is an EXPECT because ASSERT macros only work in functions that return void.
    StoreLayer& Page()
    {
        home->sliderView->SlideTo(0);
        Seconds(1.0);
        StoreLayer* page = engine.FindComponent<StoreLayer>(true);
        EXPECT_NE(page, nullptr);
        return *page;
    }
    // Brings a card of the page's list into its window, as a player's drag would.
    void ShowInList(StoreLayer& page, bool bottom)
    {
        // Scroll position 1 is the top of the list and 0 the bottom. The frames after it let the
        // cards reach their new places, since a tap goes to where the button is.
        page.scroll->SetVerticalScroll(bottom ? 0.0f : 1.0f);
        Frames(2);
    }
    // Takes the first button found in the card as its buy button, so a card that gets another
    // button ahead of it would be tapped in the wrong place.
    static platform::Node& BuyOf(platform::Node& card)
    {
        auto buttons = card.GetComponentsInChildren<platform::UiButton>();
        EXPECT_FALSE(buttons.empty()) << card.Name();
        return buttons.front()->GetNode();
    }
};

TEST_F(StorePage, EveryBuyLikeControlOpensTheStoreOnceAndBuysNothing)
{
    StoreLayer& page = Page();
    SetCounters({{"Coin", 100}});
    // Read after the coins were set. The single later SetCounters accounts for the revision + 1
    // expected at the end.
    const std::int64_t revision = Revision();
    // The counts are pinned because the loops below run over these lists: an empty list would add
    // no controls and check nothing.
    ASSERT_EQ(page.giftCards.size(), 1u);
    ASSERT_EQ(page.coinCards.size(), 3u);
    ASSERT_EQ(page.lifeCards.size(), 3u);

    // A way into the store: the name labels a failure and press performs the action, so one loop
    // can apply the same checks to taps and direct calls alike.
    struct Control {
        std::string name;
        std::function<void()> press;
    };
    std::vector<Control> controls;
    for (const char* button : {"OpenStore", "FreeCoin", "RemoveAds"}) {
        // A button is looked up when it is pressed. If it is missing, the ASSERT leaves only this
        // lambda, and the check on storeOpened then fails for the named control.
        controls.push_back({button, [this, &page, button] {
                                platform::Node* node = page.GetNode().FindChild(button);
                                ASSERT_NE(node, nullptr);
                                Tap(*node);
                            }});
    }
    // Gift and coin cards are reached with the list at its top, lives cards at its bottom, so each
    // press scrolls first and does not depend on where the one before left the list.
    controls.push_back({"gift card", [this, &page] {
                            ShowInList(page, false);
                            Tap(BuyOf(page.giftCards.front()->GetNode()));
                        }});
    for (std::size_t i = 0; i < page.coinCards.size(); ++i) {
        // The index is captured by value: the lambda runs after this loop has ended.
        controls.push_back({"coin card " + std::to_string(i), [this, &page, i] {
                                ShowInList(page, false);
                                Tap(BuyOf(*page.coinCards[i]));
                            }});
    }
    for (std::size_t i = 0; i < page.lifeCards.size(); ++i) {
        controls.push_back({"lives card " + std::to_string(i), [this, &page, i] {
                                ShowInList(page, true);
                                Tap(BuyOf(page.lifeCards[i]->GetNode()));
                            }});
    }
    StoreView* view = engine.FindComponent<StoreView>(true);
    ASSERT_NE(view, nullptr);
    // From here on the controls are called directly instead of tapped, since their views are not
    // open on the page.
    controls.push_back({"store view", [this] { manager->uiManager->storeView.ShowView(); }});
    controls.push_back({"store view free coins", [view] { view->FreeCoin(); }});
    controls.push_back({"store view remove ads", [view] { view->RemoveAds(); }});
    controls.push_back({"booster more coins", [this] { manager->uiManager->buyBoostView->MoreCoins(); }});
    controls.push_back({"booster pack", [this] { manager->uiManager->buyBoostView->BuyIAP(1); }});
    // Each control gets fresh baselines, so a control that opens the store twice, or not at all,
    // fails under its own name and does not upset the next ones.
    for (const Control& control : controls) {
        SCOPED_TRACE(control.name);
        const int before = storeOpened;
        const std::int32_t coins = Counter("Coin");
        const std::int64_t changes = Revision();
        control.press();
        EXPECT_EQ(storeOpened, before + 1);
        EXPECT_EQ(Counter("Coin"), coins);
        EXPECT_EQ(Revision(), changes);
    }
    // Short of coins, buying a booster goes to the store instead.
    SetCounters({{"Coin", 10}});
    // Taken after the coins were lowered, so an equal value shows that the refused booster
    // purchase itself changed nothing.
    const std::int64_t poorer = Revision();
    const int before = storeOpened;
    manager->uiManager->buyBoostView->BuyByCoin();
    EXPECT_EQ(storeOpened, before + 1);
    EXPECT_EQ(Counter("Coin"), 10);
    EXPECT_EQ(Revision(), poorer);

    // The hook reports purchases as available, so a control that tried to buy would have been
    // counted here.
    EXPECT_EQ(purchases, 0);
    // The store view stays hidden: the panel is what opens.
    EXPECT_FALSE(view->IsShowing());
    EXPECT_EQ(Revision(), revision + 1) << "only the test's own coin change";
    EXPECT_TRUE(toasts.empty());
}

TEST_F(StorePage, TheStoreOpensOverThePopupsThatSendThere)
{
    // A popup short of coins (the fail view, the booster view) and the rewards send the player to
    // the store: it must open over them, not behind.
    ASSERT_TRUE(TarvoIntegration::StoreCatalogService::PanelParent);
    // The parent is obtained through the service's callback, which must be set before it is
    // called. The same node is used for both checks: its canvas order and its place above the
    // store view.
    platform::Node* parent = TarvoIntegration::StoreCatalogService::PanelParent();
    ASSERT_NE(parent, nullptr);
    // Gives the sorting order of a named canvas, or -1 when the node or its canvas is not found,
    // so null is not dereferenced.
    const auto order = [this](const char* name) {
        const platform::Node* node = engine.FindNode(name);
        const auto* canvas = node != nullptr ? node->GetComponent<platform::UiCanvas>() : nullptr;
        return canvas != nullptr ? canvas->SortingOrder() : -1;
    };
    const platform::UiCanvas* canvas = parent->GetComponent<platform::UiCanvas>();
    ASSERT_NE(canvas, nullptr);
    for (const char* below : {"HomeCanvas", "GameCanvas", "PopupCanvas", "RewardCanvas", "WheelCanvas"}) {
        SCOPED_TRACE(below);
        // Strictly greater: with an equal order, nothing would say that the store is drawn in
        // front.
        EXPECT_GT(canvas->SortingOrder(), order(below));
    }
    const StoreView* view = engine.FindComponent<StoreView>(true);
    ASSERT_NE(view, nullptr);
    bool under = false;
    // Climbs from the view's own node towards the root and stops at the panel's parent, so any
    // depth in between is accepted.
    for (const platform::Node* up = &view->GetNode(); up != nullptr && !under; up = up->Parent()) {
        under = up == parent;
    }
    EXPECT_TRUE(under);
}

TEST_F(StorePage, RestoreOnlyExplains)
{
    StoreLayer& page = Page();
    StoreView* view = engine.FindComponent<StoreView>(true);
    ASSERT_NE(view, nullptr);
    const std::int64_t revision = Revision();
    platform::Node* restore = page.GetNode().FindChild("Restore");
    ASSERT_NE(restore, nullptr);
    Tap(*restore);
    // The page's button and the store view are two separate ways to restore. Each shows the note
    // once, which gives the two equal toasts expected below.
    view->Restore();
    EXPECT_EQ(storeOpened, 0);
    EXPECT_EQ(toasts, (std::vector<std::string>(2, std::string(StoreLayer::RestoreNote))));
    EXPECT_EQ(Revision(), revision);
}

TEST_F(StorePage, ThePageShowsTheShippedPackages)
{
    StoreLayer& page = Page();
    ASSERT_EQ(page.giftCards.size(), 1u);
    const GiftPackageView& gift = *page.giftCards.front();
    EXPECT_EQ(gift.packageName->Text(), "Starter gift");
    EXPECT_EQ(gift.packagePriceText->Text(), "$0.99");
    std::vector<std::string> values;
    // Every slot of the shipped gift needs a visible icon with a picture. The values are gathered
    // in slot order, so the comparison below also fixes the number of slots at four.
    for (const GiftView& slot : gift.giftList) {
        EXPECT_TRUE(slot.giftIcon->GetNode().ActiveInTree());
        EXPECT_FALSE(slot.giftIcon->Sprite().empty());
        values.push_back(slot.valueText->Text());
    }
    EXPECT_EQ(values, (std::vector<std::string>{"200", "1", "1", "1"}));
    ASSERT_EQ(page.lifeCards.size(), 3u);
    // The package holds the bare number of minutes and the card adds the unit, as with "45"
    // becoming "45 m" for the made-up package further down.
    EXPECT_EQ(page.lifeCards.front()->valueTxt->Text(), "30 m");
    EXPECT_EQ(page.lifeCards.front()->priceTxt->Text(), "$0.99");
    // The page's card is the one the store panel copies.
    EXPECT_EQ(DynamicStorePanel::CurrentCardTemplate(), page.coinPackageTemplate);
}

TEST_F(StorePage, TheStoreViewWritesTheCountersItHasAndSkipsTheRest)
{
    StoreView* view = engine.FindComponent<StoreView>(true);
    ASSERT_NE(view, nullptr);
    SetCounters({{"Coin", 345}, {"Star", 12}});
    // The order matters: the counters go into the profile, the manager refreshes its projection,
    // and then the view is drawn from it.
    manager->RefreshProjection();
    view->InitView();
    view->OnLivesChanged();
    view->OnTimeToNextLifeChanged();
    EXPECT_EQ(view->coinTxt->Text(), "345");
    EXPECT_EQ(view->starTxt->Text(), "12");
    // Lives and recovery time are compared with what the manager reports now, not with fixed
    // texts, because they depend on its state and on the time passed.
    EXPECT_EQ(view->heartTxt->Text(), manager->Lives()->LivesText());
    EXPECT_EQ(view->heartFullTxt->Text(), manager->Lives()->RemainingTimeString());

    // A view laid out without some of its texts: the missing ones are not written, nothing fails.
    const platform::Ref<platform::UiLabel> stars = view->starTxt;
    const platform::Ref<platform::UiLabel> recovery = view->heartFullTxt;
    // Only two of the four texts are removed at first. The star text is still there and must
    // change to "2", so a missing neighbour may not stop the others from being written.
    view->coinTxt = nullptr;
    view->heartTxt = nullptr;
    SetCounters({{"Coin", 1}, {"Star", 2}});
    manager->RefreshProjection();
    view->InitView();
    view->OnLivesChanged();
    view->OnTimeToNextLifeChanged();
    EXPECT_EQ(stars->Text(), "2");
    // Now all four are gone, and every call that would write one of them still has to run through
    // without touching a null label.
    view->starTxt = nullptr;
    view->heartFullTxt = nullptr;
    view->InitView();
    view->UpdateCoinTxt();
    view->UpdateStarTxt();
    view->OnLivesChanged();
    view->OnTimeToNextLifeChanged();
    view->ShowView();
    view->FreeCoin();
    view->ClosePopup();
    Seconds(0.3);
    EXPECT_EQ(stars->Text(), "2");
    // One opening comes from ShowView and one from FreeCoin. ClosePopup adds none, and the view
    // itself stays hidden throughout.
    EXPECT_EQ(storeOpened, 2);
    EXPECT_FALSE(view->IsShowing());
}

TEST_F(StorePage, APackageWithoutPictureOrValueIsSkippedAndNamed)
{
    StorePageContent content;
    // Two ways for a picture to be missing are prepared: packID 1 is in the list but names a file
    // that is not there, while packID 7 lies past its end.
    content.packageSprList = {"Store/Pictures/gift_box.png", "Store/Pictures/none.png"};
    // Slot 2 has no picture, slot 3 an empty one.
    content.itemSprList
        = {"Store/Pictures/coin.png", "Store/Pictures/hint.png", "Store/Pictures/gone.png", ""};
    // With a single picture here and in the lives list, 0 is the only packID that can be shown.
    content.coinSprList = {"Store/Pictures/coins_small.png"};
    content.lifeSprList = {"Store/Pictures/lives_small.png"};
    // "Good" keeps slots 0 and 1 with the values 5 and 6. "Short" has one value and keeps slot 0.
    // "NoPicture" and "OutOfRange" fail on the package picture, and "Empty" has a picture but no
    // slot left to show. Two cards remain.
    content.giftPackages = {
        {.packageName = "Good", .packagePrice = "$1", .packID = 0, .itemValueList = {5, 6, 7, 8}},
        {.packageName = "Short", .packagePrice = "$2", .packID = 0, .itemValueList = {5}},
        {.packageName = "NoPicture", .packagePrice = "$3", .packID = 1, .itemValueList = {1, 2, 3, 4}},
        {.packageName = "OutOfRange", .packagePrice = "$4", .packID = 7, .itemValueList = {1, 2, 3, 4}},
        {.packageName = "Empty", .packagePrice = "$5", .packID = 0, .itemValueList = {}},
    };
    // One card remains: the second package has a picture but no value, the third a value but a
    // packID beyond the list.
    content.coinPackages = {
        {.packageValue = "10 Coins", .packagePrice = "$1", .packID = 0},
        {.packageValue = "", .packagePrice = "$2", .packID = 0},
        {.packageValue = "30 Coins", .packagePrice = "$3", .packID = 4},
    };
    // The -1 covers the lower end of the range: a negative packID must be refused just like one
    // that is too large, before it is used as an index.
    content.lifePackages = {
        {.packageValue = "45", .packagePrice = "$1", .packID = 0},
        {.packageValue = "90", .packagePrice = "$2", .packID = -1},
        {.packageValue = "", .packagePrice = "$3", .packID = 0},
    };
    // Created before the page, because the warnings are written while the page is being built.
    platform::LogCapture log;
    StoreLayer& page = StoreLayer::Create(home->GetNode(), &content);
    Frames(1);

    ASSERT_EQ(page.giftCards.size(), 2u);
    // Reads only slots whose icon is active, since giftList may still hold slots that were
    // skipped.
    const auto shownSlots = [](const GiftPackageView& card) {
        std::vector<std::string> values;
        for (const GiftView& slot : card.giftList) {
            if (slot.giftIcon->GetNode().ActiveInTree()) {
                values.push_back(slot.valueText->Text());
            }
        }
        return values;
    };
    EXPECT_EQ(page.giftCards[0]->packageName->Text(), "Good");
    EXPECT_EQ(shownSlots(*page.giftCards[0]), (std::vector<std::string>{"5", "6"}));
    EXPECT_EQ(page.giftCards[1]->packageName->Text(), "Short");
    EXPECT_EQ(shownSlots(*page.giftCards[1]), (std::vector<std::string>{"5"}));
    ASSERT_EQ(page.coinCards.size(), 1u);
    ASSERT_EQ(page.lifeCards.size(), 1u);
    EXPECT_EQ(page.lifeCards.front()->valueTxt->Text(), "45 m");

    // A package that has no value is named by its packID, one that has a value by its text as
    // well, so each warning leads to the entry that caused it.
    for (const char* named : {"gift package \"Good\" slot 2 skipped: no picture",
             "gift package \"Good\" slot 3 skipped: no picture",
             "gift package \"Short\" slot 1 skipped: no value",
             "gift package \"NoPicture\" skipped: packID 1 has no picture",
             "gift package \"OutOfRange\" skipped: packID 7 has no picture",
             "gift package \"Empty\" skipped: no gift to show",
             "coin package without value (packID 0) skipped: no value",
             "coin package \"30 Coins\" (packID 4) skipped: no picture",
             "lives package \"90\" (packID -1) skipped: no picture",
             "lives package without value (packID 0) skipped: no value"}) {
        EXPECT_TRUE(log.ContainsPart(platform::LogLevel::Warning, named)) << named;
    }
}

TEST(PackPrice, IsTheShortestTextThatReadsBackAsTheSameFloat)
{
    struct Case {
        float price;
        const char* text;
    };
    // The cases cover whole prices without a decimal point, small ones without an exponent
    // (0.001), zero, and a price above 1000 without a thousands separator.
    const Case cases[] = {
        {0.99f, "$0.99"},
        {2.0f, "$2"},
        {0.1f, "$0.1"},
        {4.99f, "$4.99"},
        {19.99f, "$19.99"},
        {100.0f, "$100"},
        {1e-3f, "$0.001"},
        {1.5f, "$1.5"},
        {0.0f, "$0"},
        {1234.5f, "$1234.5"},
    };
    // Kept as a lambda so the tables and the cents can be checked in one go. An ASSERT that fails
    // inside ends the lambda, not the whole test.
    const auto check = [&cases] {
        for (const Case& c : cases) {
            EXPECT_EQ(BuyPackageData::PriceText(c.price), c.text) << c.text;
        }
        // Every cent price up to $100 shows its cents, never a float's tail ("4.9899998").
        for (int cents = 1; cents <= 10000; ++cents) {
            const float price = static_cast<float>(cents) / 100.0f;
            // Built from integers, so no float rounding gets into the expected text: 499 gives
            // "4.99", 5 gives "0.05" and 150 gives "1.50" before the zeros are cut.
            std::string expected = std::to_string(cents / 100) + "." + std::to_string(cents % 100 / 10)
                + std::to_string(cents % 10);
            // The point stops the loop, so zeros of the whole part survive: 10000 gives "100.00",
            // then "100.", and the step below leaves "100".
            while (expected.back() == '0') {
                expected.pop_back();
            }
            if (expected.back() == '.') {
                expected.pop_back();
            }
            const std::string text = BuyPackageData::PriceText(price);
            ASSERT_EQ(text, "$" + expected) << cents;
            // Skips the dollar sign and reads the rest back. The result must be exactly the same
            // float, not merely a close one.
            ASSERT_EQ(std::strtof(text.c_str() + 1, nullptr), price) << text;
        }
    };
    // The full check runs before any locale is set: strtof follows the locale too and would stop
    // at the point where a comma is expected. The loop below therefore compares texts only.
    check();
    // A locale with a decimal comma changes nothing.
    const std::string previous = std::setlocale(LC_ALL, nullptr);
    for (const char* name : {"de_DE.UTF-8", "fr_FR.UTF-8", "C.UTF-8"}) {
        // setlocale returns null for a locale the machine does not have. That one is passed over,
        // so the test also runs where none of them is installed.
        if (std::setlocale(LC_ALL, name) != nullptr) {
            SCOPED_TRACE(name);
            for (const Case& c : cases) {
                EXPECT_EQ(BuyPackageData::PriceText(c.price), c.text) << c.text;
            }
        }
    }
    // Restored from a copy of the name, because the text setlocale returned at first may be
    // overwritten by the later calls. Without this step the changed locale would leak into other
    // tests of the same process.
    std::setlocale(LC_ALL, previous.c_str());
    EXPECT_EQ(BuyPackageData::TotalText(12), "x12");
}

TEST_F(StorePage, TheBoosterPacksShowTheirPrices)
{
    BuyBoostView& view = *manager->uiManager->buyBoostView;
    // The booster type is set first, as the view has to know which booster it sells before it is
    // shown.
    view.InitView(GameView::BoostType::HINT);
    view.ShowView();
    // Views and data are paired by index below, so the sizes must agree before either list is
    // read.
    ASSERT_EQ(view.IAPPackageView.size(), view.IAPPackageData.size());
    for (std::size_t i = 0; i < view.IAPPackageView.size(); ++i) {
        EXPECT_EQ(view.IAPPackageView[i].priceTxt->Text(),
            BuyPackageData::PriceText(view.IAPPackageData[i].priceValue));
        EXPECT_EQ(view.IAPPackageView[i].totalTxt->Text(),
            BuyPackageData::TotalText(view.IAPPackageData[i].totalValue));
    }
    // The loop only compares the view with the same formatting function. This fixed text ties the
    // first pack to an actual price.
    EXPECT_EQ(view.IAPPackageView[0].priceTxt->Text(), "$1.99");
}

} // namespace
} // namespace tarvo
