// The store panel: its grid layout, the cards it deals from the catalog, and what a card's tap
// does.

#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/engine/Engine.h"
#include "platform/engine/input/InputSimulator.h"
#include "platform/engine/ui/UiButton.h"
#include "platform/engine/ui/UiCanvas.h"
#include "platform/engine/ui/UiLabel.h"
#include "platform/engine/ui/UiRect.h"
#include "platform/engine/ui/UiScaler.h"
#include "platform/engine/ui/UiScrollView.h"
#include "platform/engine/ui/UiSystem.h"
#include "profile/StoreCatalog.h"
#include "services/ui/CoinPackageView.h"
#include "services/ui/DynamicStorePanel.h"

namespace TarvoIntegration {
namespace {

// Builds its catalog from response text through the real parser, so the tests get offers in the
// form the panel gets them. Catalog(2) yields products "p0" and "p1", each at 4.99 with 500 of
// reward 1 and 2 of reward 101; Catalog(0) yields an empty offer list.
std::shared_ptr<const StoreCatalog> Catalog(int offers, int revision = 1)
{
    std::string iap;
    for (int i = 0; i < offers; ++i) {
        iap += (i == 0 ? "" : ",") + std::string(R"({"productId":"p)") + std::to_string(i)
            + R"(","priceUsd":"4.99","rewards":{"1":500,"101":2}})";
    }
    return std::make_shared<const StoreCatalog>(
        StoreCatalog::ParseResponse(R"({"httpStatus":200,"code":0,"data":{"revision":)"
            + std::to_string(revision) + R"(,"iap":[)" + iap + "]}}"));
}

// Deal works from a width, a card size and a count alone, so this test needs no engine. Positions
// start at the top left and y falls as rows go down.
TEST(DynamicStorePanelDeal, FillsColumnsAndSkipsLayoutsWithoutRoom)
{
    // The expected numbers rest on a gap of 16 around and between cards. At width 648 two cards
    // fit unscaled, since 16 + 300 + 16 + 300 + 16 = 648, which puts the second card at x 332 and
    // the second row at y -432. At width 200 a single column shrinks to (200 - 32) / 300 = 0.56.
    struct Case {
        const char* name;
        float width;
        std::size_t count;
        bool dealt;
        int columns;
        float scale;
        float height;
        std::vector<glm::vec2> positions;
    };
    // Card 300 x 400.
    const std::vector<Case> cases = {
        {"narrower than a card", 200, 1, true, 1, (200.0f - 32.0f) / 300.0f,
            400.0f * (168.0f / 300.0f) + 32.0f, {{16.0f, -16.0f}}},
        {"three in two columns", 648, 3, true, 2, 1.0f, 2.0f * 416.0f + 16.0f,
            {{16.0f, -16.0f}, {332.0f, -16.0f}, {16.0f, -432.0f}}},
        {"no cards", 648, 0, true, 2, 1.0f, 16.0f, {}},
        {"zero width", 0, 3, false, 0, 0, 0, {}},
        {"negative width", -5, 3, false, 0, 0, 0, {}},
        // A viewport narrower than the spacing around one cell: nothing is laid out, rather than
        // cards mirrored by a negative scale.
        {"spacing eats the cell", 20, 1, false, 0, 0, 0, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        DynamicStorePanel::Grid grid;
        ASSERT_EQ(DynamicStorePanel::Deal(c.width, {300, 400}, c.count, grid), c.dealt);
        // When Deal refuses, only its return value is checked and the grid is not read.
        if (!c.dealt) {
            continue;
        }
        EXPECT_EQ(grid.columns, c.columns);
        EXPECT_FLOAT_EQ(grid.scale, c.scale);
        // A dealt case with cards but no listed positions is checked for its columns and scale
        // only; an empty list counts as an expectation only when the count is zero.
        if (!c.positions.empty() || c.count == 0) {
            EXPECT_FLOAT_EQ(grid.contentHeight, c.height);
            EXPECT_EQ(grid.positions, c.positions);
        }
    }
    DynamicStorePanel::Grid grid;
    // A small card does not help here: the two outer gaps need 32 units and the width is 20.
    EXPECT_FALSE(DynamicStorePanel::Deal(20, {10, 10}, 2, grid));
    // The scale divides by the card's width, so a card of zero width must be refused.
    EXPECT_FALSE(DynamicStorePanel::Deal(100, {0, 10}, 2, grid));
}

// Scene with a canvas whose panel hooks lead back into the fixture: tests flip available and
// installed, then read bought and toasts. The hooks are static and capture this fixture, so they
// must be set and cleared around each test.
class DynamicStorePanelScene : public ::testing::Test {
protected:
    void SetUp() override
    {
        engine.GetDisplay().SetSize(720, 1280);
        canvas.AddComponent<platform::UiCanvas>();
        canvas.AddComponent<platform::UiScaler>();
        StorePanelHooks hooks;
        // The flag is read when the panel asks, so a test can change it while the panel is open.
        hooks.purchaseAvailable = [this] { return available; };
        hooks.purchase = [this](const StoreOffer& offer) {
            // The address is kept, not a copy, so a test can prove which offer was bought. It may
            // be followed only while that offer's catalog is alive.
            bought.push_back(&offer);
            return installed;
        };
        hooks.toast = [this](std::string_view message, float seconds) {
            toasts.emplace_back(std::string(message), seconds);
        };
        hooks.parent = [this] { return &canvas; };
        DynamicStorePanel::SetHooks(hooks);
    }
    void TearDown() override { DynamicStorePanel::SetHooks({}); }

    // Follows the order of the cards, so index i belongs to offer i. The panel must exist, but it
    // need not be open.
    std::vector<CoinPackageView*> Views() const
    {
        std::vector<CoinPackageView*> views;
        for (const auto& card : DynamicStorePanel::Instance()->Cards()) {
            views.push_back(card->GetNode().GetComponent<CoinPackageView>());
        }
        return views;
    }

    void Frames(int count = 2)
    {
        for (int i = 0; i < count; ++i) {
            engine.Step(1.0 / 60);
        }
    }

    // The UI system, the input simulator and the canvas below are all made from the engine, so it
    // has to be declared before them.
    platform::Engine engine{Options()};
    static platform::EngineOptions Options()
    {
        platform::EngineOptions options;
        options.assetsRoot = TARVO_ASSETS_DIR;
        return options;
    }
    platform::UiSystem ui{engine};
    platform::InputSimulator input{engine.GetInput()};
    platform::Node& canvas = engine.CreateNode("HomeCanvas");
    bool available = true;
    bool installed = true;
    std::vector<const StoreOffer*> bought;
    std::vector<std::pair<std::string, float>> toasts;
};

TEST_F(DynamicStorePanelScene, DealsOneCardPerOfferAndReplacesThemOnRefresh)
{
    const auto first = Catalog(3);
    DynamicStorePanel::Open(first);
    ASSERT_TRUE(DynamicStorePanel::IsOpen());
    DynamicStorePanel* panel = DynamicStorePanel::Instance();
    EXPECT_EQ(panel->GetNode().Name(), "RemoteStore");
    ASSERT_EQ(panel->Cards().size(), 3U);
    EXPECT_EQ(panel->OriginalCardSize(), glm::vec2(300, 400));
    const std::vector<CoinPackageView*> views = Views();
    // Each reward becomes one line, amount first and then the name for its id; the price gains its
    // dollar sign here.
    EXPECT_EQ(views[0]->valueTxt->Text(), "500 Coins\n2 Hints");
    EXPECT_EQ(views[0]->priceTxt->Text(), "$4.99");
    // The same address shows that the view points into the catalog instead of holding its own copy
    // of the offer.
    EXPECT_EQ(views[2]->Offer(), &first->Offers[2]);

    // The viewport is 0.95 x 0.94 of the screen (660.96 wide): two columns.
    Frames();
    const float width = panel->Viewport()->Size().x;
    DynamicStorePanel::Grid grid;
    ASSERT_TRUE(DynamicStorePanel::Deal(width, {300, 400}, 3, grid));
    EXPECT_EQ(grid.columns, 2);
    EXPECT_EQ(panel->Cards()[2]->PivotPosition(), grid.positions[2]);
    EXPECT_FLOAT_EQ(panel->Cards()[2]->LocalScale().x, grid.scale);
    EXPECT_FLOAT_EQ(panel->Content()->ExtraSize().y, grid.contentHeight);

    // Moves the list away from the top, so that the later value of 1 proves the refresh scrolled
    // it back.
    panel->Scroll()->SetVerticalScroll(0.0f);
    const std::weak_ptr<const StoreCatalog> old = first;
    const auto second = Catalog(1, 2);
    DynamicStorePanel::RefreshIfOpen(second);
    Frames();
    EXPECT_EQ(panel->Cards().size(), 1U);
    EXPECT_FLOAT_EQ(panel->Scroll()->VerticalScroll(), 1.0f);
    EXPECT_EQ(Views()[0]->Offer(), &second->Offers[0]);

    DynamicStorePanel::CloseIfOpen();
    EXPECT_FALSE(DynamicStorePanel::IsOpen());
    // Closing keeps the panel and its cards. A refresh while closed changes nothing, so the card
    // still shows the second catalog.
    DynamicStorePanel::RefreshIfOpen(first);
    EXPECT_EQ(Views()[0]->Offer(), &second->Offers[0]);
}

TEST_F(DynamicStorePanelScene, ACardKeepsItsCatalogAndBuysItsOwnOffer)
{
    auto catalog = Catalog(2);
    DynamicStorePanel::Open(catalog);
    CoinPackageView* card = Views()[1];
    const StoreOffer* offer = &catalog->Offers[1];
    // Watches the catalog without keeping it alive, which shows when the card lets go of it.
    const std::weak_ptr<const StoreCatalog> watch = catalog;
    catalog.reset();
    // The caller let go; the card still holds the catalog its offer belongs to.
    ASSERT_FALSE(watch.expired());
    card->Purchase();
    ASSERT_EQ(bought.size(), 1U);
    EXPECT_EQ(bought[0], offer);
    EXPECT_EQ(bought[0]->ProductId, "p1");

    // From here the purchase hook reports failure. The single toast expected below also shows that
    // the earlier, successful purchase raised none.
    installed = false;
    card->Purchase();
    EXPECT_EQ(toasts, (std::vector<std::pair<std::string, float>>{{"Unable to start payment", 2.5f}}));

    DynamicStorePanel::Instance()->GetNode().Remove();
    // One frame is run after the removal before the panel's instance and the card's hold on the
    // catalog are checked.
    Frames(1);
    EXPECT_EQ(DynamicStorePanel::Instance(), nullptr);
    EXPECT_TRUE(watch.expired());
}

TEST_F(DynamicStorePanelScene, ButtonsFollowPurchaseAvailabilityEveryFrame)
{
    DynamicStorePanel::Open(Catalog(2));
    Frames(1);
    const CoinPackageView* card = Views()[0];
    ASSERT_FALSE(card->Buttons().empty());
    EXPECT_TRUE(card->Buttons()[0]->Interactable());
    available = false;
    Frames(1);
    EXPECT_FALSE(card->Buttons()[0]->Interactable());
    available = true;
    Frames(1);
    EXPECT_TRUE(card->Buttons()[0]->Interactable());
    // Switching the button off and on again must not add a second listener, or one tap would buy
    // twice.
    EXPECT_EQ(card->Buttons()[0]->ClickListenerCount(), 1U);
}

TEST(CoinPackageViewNames, RewardNames)
{
    EXPECT_EQ(CoinPackageView::RewardName("1"), "Coins");
    EXPECT_EQ(CoinPackageView::RewardName("101"), "Hints");
    EXPECT_EQ(CoinPackageView::RewardName("102"), "Shuffles");
    EXPECT_EQ(CoinPackageView::RewardName("103"), "Freezes");
    // An id without a known name gives an empty string, not an error.
    EXPECT_EQ(CoinPackageView::RewardName("104"), "");
}

} // namespace
} // namespace TarvoIntegration
