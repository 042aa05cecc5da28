// The store catalog service on a test clock: merged requests, the real-time time-out, late and
// stale answers, and a catalog that never goes back.

#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/Errors.h"
#include "platform/LogCapture.h"
#include "platform/engine/Engine.h"
#include "platform/engine/ui/UiCanvas.h"
#include "platform/engine/ui/UiScaler.h"
#include "platform/engine/ui/UiSystem.h"
#include "profile/StoreCatalog.h"
#include "services/StoreCatalogService.h"
#include "services/ui/DynamicStorePanel.h"

namespace TarvoIntegration {
namespace {

// Builds one catalog answer as JSON text. Offers are named p0, p1 and so on, and all share one
// price and reward, so Response(3, 2) is revision 3 with p0 and p1, and zero offers give an empty
// "iap" array. The price goes in between quotes without escaping, so pass plain text only.
std::string Response(int revision, int offers, const std::string& price = "4.99")
{
    std::string iap;
    for (int i = 0; i < offers; ++i) {
        iap += (i == 0 ? "" : ",") + std::string(R"({"productId":"p)") + std::to_string(i)
            + R"(","priceUsd":")" + price + R"(","rewards":{"1":500}})";
    }
    return R"({"httpStatus":200,"code":0,"data":{"revision":)" + std::to_string(revision) + R"(,"iap":[)"
        + iap + "]}}";
}

class StoreCatalogServiceTest : public ::testing::Test {
protected:
    static platform::EngineOptions Options()
    {
        platform::EngineOptions options;
        options.assetsRoot = TARVO_ASSETS_DIR;
        return options;
    }

    void SetUp() override
    {
        engine.GetDisplay().SetSize(720, 1280);
        canvas.AddComponent<platform::UiCanvas>();
        canvas.AddComponent<platform::UiScaler>();
        // The hooks are static while these lambdas capture the fixture, so they must not be called
        // once the fixture is gone. The clock lambda reads the member at each call, which is why
        // adding to "now" is enough to move time.
        StoreCatalogService::Now = [this] { return now; };
        StoreCatalogService::Dialog = [this](std::string_view title, std::string_view message) {
            dialogs.push_back(std::string(title) + ": " + std::string(message));
        };
        // Keeps the completion instead of answering, so a request stays open until the test
        // answers it. The position in "pending" is the order in which requests were sent.
        StoreCatalogService::RequestCatalog
            = [this](StoreCatalogService::Completion completed) { pending.push_back(std::move(completed)); };
    }

    void TearDown() override
    {
        // The session is reset while the clock and dialog hooks are still set; they are cleared
        // afterwards because they point into this fixture.
        StoreCatalogService::ResetSession();
        StoreCatalogService::Now = nullptr;
        StoreCatalogService::Dialog = nullptr;
    }

    // Moves the engine only. The service's clock stays where it is unless a test changes "now"
    // itself.
    void Frames(int count = 2)
    {
        for (int i = 0; i < count; ++i) {
            engine.Step(1.0 / 60);
        }
    }

    // Calls the stored completion, then runs frames so that its effects can show. The entry is not
    // removed, so a test can answer the same request twice; an index that was never requested
    // throws from at().
    void Answer(std::size_t index, const std::string& json)
    {
        pending.at(index)(json);
        Frames();
    }

    // Declared first because the UI system and the canvas node are built from it; members are
    // destroyed in reverse order, so the engine also goes after them.
    platform::Engine engine{Options()};
    platform::UiSystem ui{engine};
    platform::Node& canvas = engine.CreateNode("HomeCanvas");
    double now = 100.0;
    std::vector<StoreCatalogService::Completion> pending;
    std::vector<std::string> dialogs;
    platform::LogCapture log;
};

TEST_F(StoreCatalogServiceTest, RequestsWhilePendingMergeIntoOneAndOpenThePanelOnce)
{
    StoreCatalogService::RefreshInBackground();
    StoreCatalogService::Open();
    StoreCatalogService::Open();
    // One refresh and two opens share a single request. The panel still opens on its answer,
    // because an Open that joins a running background refresh is not lost.
    ASSERT_EQ(pending.size(), 1U);
    Answer(0, Response(3, 2));
    EXPECT_TRUE(DynamicStorePanel::IsOpen());
    EXPECT_EQ(StoreCatalogService::Current()->Revision, 3);
    EXPECT_EQ(DynamicStorePanel::Instance()->Cards().size(), 2U);
    // A repeated answer to the same attempt changes nothing.
    DynamicStorePanel::CloseIfOpen();
    Answer(0, Response(4, 1));
    EXPECT_FALSE(DynamicStorePanel::IsOpen());
    EXPECT_EQ(StoreCatalogService::Current()->Revision, 3);
    EXPECT_TRUE(dialogs.empty());

    // A background refresh does not open the panel.
    StoreCatalogService::RefreshInBackground();
    Answer(1, Response(5, 1));
    EXPECT_FALSE(DynamicStorePanel::IsOpen());
    EXPECT_EQ(StoreCatalogService::Current()->Revision, 5);
}

TEST_F(StoreCatalogServiceTest, TimesOutOnTheRealClockAndIgnoresTheLateAnswer)
{
    StoreCatalogService::Open();
    // Frames alone do not time the request out: only the clock's seconds count.
    Frames(3000);
    // 3000 frames of 1/60 second are 50 seconds of engine time, longer than the time-out, yet the
    // clock still reads 100 and the request stays open.
    EXPECT_TRUE(StoreCatalogService::Instance()->Requesting());
    // The clock reaches 134.9 here and 135.1 after the next step, so the limit must lie between
    // 34.9 and 35.1 seconds after the request.
    now += 34.9;
    Frames();
    EXPECT_TRUE(dialogs.empty());
    now += 0.2;
    Frames();
    EXPECT_EQ(dialogs,
        std::vector<std::string>{"Store unavailable: Unable to load the store. Please try again later."});
    EXPECT_FALSE(StoreCatalogService::Instance()->Requesting());
    Answer(0, Response(3, 2));
    EXPECT_EQ(StoreCatalogService::Current(), nullptr);
    EXPECT_FALSE(DynamicStorePanel::IsOpen());
    // A new request after the time-out is sent.
    StoreCatalogService::Open();
    EXPECT_EQ(pending.size(), 2U);
}

TEST_F(StoreCatalogServiceTest, NeverGoesBackToAnOlderOrChangedRevision)
{
    // One answer and the state expected after it. The dialog count is the running total of the
    // test, not the number this step adds.
    struct Step {
        std::string json;
        int revision;
        bool open;
        std::size_t dialogs;
    };
    // The order matters, as each row is judged against the catalog held from the rows before.
    // Revision 1 is refused after 2; revision 2 is taken again when unchanged but refused with
    // another price; the price 4.999 is refused even in a newer revision, and leaves revision 3
    // free for a good answer later. An empty revision 4 is kept, but shows a dialog instead of the
    // panel.
    const std::vector<Step> steps = {
        {Response(2, 2), 2, true, 0},
        {Response(1, 2), 2, false, 1},
        {Response(2, 2), 2, true, 1},
        {Response(2, 2, "5.99"), 2, false, 2},
        {Response(3, 1, "4.999"), 2, false, 3},
        {R"({"httpStatus":0,"code":-1,"message":"sdk not initialized","data":{},"error_code":"SDK_NOT_READY"})",
            2, false, 4},
        {Response(3, 1), 3, true, 4},
        {Response(4, 0), 4, false, 5},
    };
    for (std::size_t i = 0; i < steps.size(); ++i) {
        SCOPED_TRACE(i);
        StoreCatalogService::Open();
        // Answers the newest request. This relies on each Open sending a new one, which it can do
        // because the one before was completed.
        Answer(pending.size() - 1, steps[i].json);
        EXPECT_EQ(StoreCatalogService::Current()->Revision, steps[i].revision);
        EXPECT_EQ(DynamicStorePanel::IsOpen(), steps[i].open);
        EXPECT_EQ(dialogs.size(), steps[i].dialogs);
    }
    EXPECT_EQ(dialogs.back(), "Store unavailable: No items are available right now. Please try again later.");
    EXPECT_TRUE(log.Contains(platform::LogLevel::Warning, "Store catalog rejected: FormatError"));

    // After a reset any revision is accepted again, and an answer of before the reset is not.
    StoreCatalogService::RequestCatalog
        = [this](StoreCatalogService::Completion completed) { pending.push_back(std::move(completed)); };
    StoreCatalogService::Open();
    const std::size_t stale = pending.size() - 1;
    StoreCatalogService::ResetSession();
    // Revision 9 is above everything held before, so only belonging to the session before the
    // reset can keep it out.
    pending.at(stale)(Response(9, 1));
    EXPECT_EQ(StoreCatalogService::Current(), nullptr);
    StoreCatalogService::RequestCatalog
        = [this](StoreCatalogService::Completion completed) { pending.push_back(std::move(completed)); };
    StoreCatalogService::Open();
    Answer(pending.size() - 1, Response(1, 1));
    // Revision 1 is below the 4 held earlier, so the reset must have dropped the old revision
    // along with the catalog.
    EXPECT_EQ(StoreCatalogService::Current()->Revision, 1);
}

TEST_F(StoreCatalogServiceTest, WithoutAWorkingHookThePlayerIsTold)
{
    StoreCatalogService::RequestCatalog = nullptr;
    StoreCatalogService::Open();
    StoreCatalogService::RefreshInBackground();
    // Only the Open is reported; a background refresh that cannot be sent stays silent.
    EXPECT_EQ(dialogs.size(), 1U);
    StoreCatalogService::RequestCatalog = [](StoreCatalogService::Completion) {
        throw platform::InvalidOperationError("Store account is unavailable.");
    };
    StoreCatalogService::Open();
    EXPECT_EQ(dialogs.size(), 2U);
    EXPECT_TRUE(log.Contains(platform::LogLevel::Warning, "Store request failed: InvalidOperationError"));
    // A throwing hook must end the attempt as well, or later opens would merge into a request that
    // can never be answered.
    EXPECT_FALSE(StoreCatalogService::Instance()->Requesting());
}

TEST_F(StoreCatalogServiceTest, AsksWhetherPurchasesAreAvailableOncePerFrame)
{
    int asked = 0;
    StoreCatalogService::CanPurchase = [&asked] {
        ++asked;
        return true;
    };
    StoreCatalogService::Purchase = [](const StoreOffer&) {};
    for (int i = 0; i < 5; ++i) {
        static_cast<void>(StoreCatalogService::PurchaseAvailable());
    }
    // The first answer is reused for the other four calls of the frame. After one more frame two
    // calls ask once again, which makes 2.
    EXPECT_EQ(asked, 1);
    Frames(1);
    static_cast<void>(StoreCatalogService::PurchaseAvailable());
    static_cast<void>(StoreCatalogService::PurchaseAvailable());
    EXPECT_EQ(asked, 2);
}

} // namespace
} // namespace TarvoIntegration
