// The purchase coordinator on a real account store: intents, host events, exactly-once grants,
// messages shown once, acknowledgements only after the grant is stored.

#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "CoordinatorTestSupport.h"
#include "profile/PurchaseLedger.h"
#include "profile/StoreCatalog.h"
#include "services/PurchaseCoordinator.h"

namespace TarvoIntegration {
namespace {

using platform::Json;
using testing::Coins;
using testing::kOwner;
using testing::MemoryFiles;
using testing::MemoryStore;
using testing::ScriptedPurchaseRuntime;

// Both offers stay the same whatever the revision, so Catalog(3) and Catalog(4) differ just in
// their number and in being separate objects. In the rewards, id 1 pays coins and id 101 pays
// hints, as the balances checked below show.
std::shared_ptr<const StoreCatalog> Catalog(std::int32_t revision = 3)
{
    auto catalog = std::make_shared<StoreCatalog>(StoreCatalog::ParseResponse(
        R"({"httpStatus":200,"code":0,"data":{"revision":)" + std::to_string(revision)
        + R"(,"iap":[{"productId":"coins_500","priceUsd":"4.99","rewards":{"1":500}},)"
          R"({"productId":"hints_3","priceUsd":"0.99","rewards":{"101":3}}]}})"));
    return catalog;
}

class PurchaseCoordinatorTest : public ::testing::Test {
protected:
    void SetUp() override { Make(); }

    // The hooks read the fixture's members when they are called, so a test can swap store, catalog
    // or ready halfway through and the same coordinator sees the change. The runtime is different:
    // its pointer is handed over at construction, so a test that replaces sdk must call Make
    // again.
    void Make()
    {
        PurchaseCoordinator::Hooks hooks;
        hooks.ready = [this] { return ready; };
        hooks.account = [this] { return store; };
        hooks.catalog = [this] { return catalog; };
        hooks.notify = [this](std::string_view message) { messages.emplace_back(message); };
        hooks.committed = [this](const AccountProfileStore*, std::int64_t gain, bool interactive) {
            gains.emplace_back(gain, interactive);
        };
        hooks.storageFailed = [this] { ++storageFailures; };
        hooks.diagnostic = [this](std::string_view text) { diagnostics.emplace_back(text); };
        hooks.intentSaved = [this] { ++intentsSaved; };
        hooks.utcNow = [] { return std::int64_t{638712000000000000}; };
        coordinator = std::make_unique<PurchaseCoordinator>(sdk, hooks);
    }

    // Starts buying the first offer and returns its client purchase id.
    std::string Buy(std::size_t offer = 0)
    {
        // Passes the catalog's own element, since Begin refuses a copy. The coordinator makes up
        // the client purchase id, and the recorded start is where the test learns it. If no start
        // was recorded there is no last entry to read, so use this only where the purchase is
        // expected to begin.
        EXPECT_TRUE(coordinator->Begin(catalog->Offers[offer]));
        return sdk->starts.back().second;
    }

    // Takes a new snapshot on each call, so it shows the intent as the last change left it.
    Json Intent(const std::string& id) { return store->Snapshot()["purchaseIntents"][id]; }

    // The extra text is pasted in right after the product's closing quote, so it must begin with a
    // comma. Nothing is escaped: ids and keys must not contain quotes or backslashes.
    static std::string Verified(const std::string& id, const std::string& key,
        const std::string& product = "coins_500", const std::string& extra = "")
    {
        return R"({"source":"purchase","authorityMode":"DIRECT_GAMECENTER","transactionKey":")" + key
            + R"(","clientPurchaseId":")" + id + R"(","productId":")" + product + "\"" + extra + "}";
    }
    // Carries no productId unless the extra text adds one, so the plain form also checks that a
    // status is accepted without it.
    static std::string Status(const std::string& id, const std::string& extra = "")
    {
        return R"({"clientPurchaseId":")" + id + "\"" + extra + "}";
    }
    // Reports localHandled as true in all cases. The test that needs false writes its payload out
    // by hand.
    static std::string Finished(const std::string& key, const std::string& state = "COMPLETED")
    {
        return R"({"transactionKey":")" + key + R"(","localHandled":true,"finalizationState":")" + state
            + "\"}";
    }

    // Declared before store, whose initializer opens on these files. It also outlives any single
    // store, which lets a test reopen the same data as a restarted process would.
    std::shared_ptr<MemoryFiles> files = std::make_shared<MemoryFiles>();
    std::shared_ptr<AccountProfileStore> store = MemoryStore(files);
    std::shared_ptr<const StoreCatalog> catalog = Catalog();
    std::shared_ptr<ScriptedPurchaseRuntime> sdk = std::make_shared<ScriptedPurchaseRuntime>();
    std::unique_ptr<PurchaseCoordinator> coordinator;
    bool ready = true;
    std::vector<std::string> messages;
    // Pairs of the coins gained and the flag that tells whether the purchase was interactive, in
    // the order they were reported.
    std::vector<std::pair<std::int64_t, bool>> gains;
    std::vector<std::string> diagnostics;
    int storageFailures = 0;
    int intentsSaved = 0;
};

TEST_F(PurchaseCoordinatorTest, GrantsOnceAcknowledgesAfterStoringAndStaysInFlightUntilFinished)
{
    const std::string id = Buy();
    EXPECT_EQ(sdk->starts.back().first, "coins_500");
    // The id must also pass the client id rule of 1 to 64 characters, because it comes back inside
    // the verified payload.
    EXPECT_EQ(id.size(), 32U);
    EXPECT_EQ(Intent(id)["state"], "RECORDED");
    EXPECT_EQ(Intent(id)["catalogRevision"], 3);
    EXPECT_EQ(intentsSaved, 1);
    EXPECT_EQ(coordinator->ActiveClientId(), id);
    EXPECT_FALSE(coordinator->CanBuy());

    coordinator->Handle("PurchaseStarted", Status(id, R"(,"productId":"coins_500")"));
    EXPECT_EQ(Intent(id)["state"], "STARTED");
    EXPECT_TRUE(messages.empty());

    // The bonus travels as JSON text inside a JSON string, hence the backslashes, which the raw
    // literal keeps. The new account has 100 coins and 1 hint, so the offer's 500 gives 600 coins
    // and the bonus gives 2 hints.
    const std::string verified = Verified(id, "tx-1", "coins_500", R"(,"rewardJson":"{\"101\":1}")");
    coordinator->Handle("PurchaseVerified", verified);
    EXPECT_EQ(Coins(*store), 600);
    EXPECT_EQ(Intent(id)["state"], "GRANTED");
    EXPECT_EQ(testing::Counter(store->Snapshot(), "Hint"), 2);
    EXPECT_EQ(messages, std::vector<std::string>{"Payment successful"});
    EXPECT_EQ(gains, (std::vector<std::pair<std::int64_t, bool>>{{500, true}}));
    EXPECT_EQ(sdk->finishes, (std::vector<std::pair<std::string, bool>>{{"tx-1", true}}));
    // A grant alone does not end the purchase: the host's answer to the acknowledgement does.
    EXPECT_EQ(coordinator->ActiveClientId(), id);

    // A repeated delivery must change no balance and show nothing new, yet it is acknowledged as
    // handled again. Without that second answer, a host that lost the first one could not finish
    // the purchase.
    coordinator->Handle("PurchaseVerified", verified);
    EXPECT_EQ(Coins(*store), 600);
    EXPECT_EQ(messages.size(), 1U);
    EXPECT_EQ(gains.size(), 1U);
    EXPECT_EQ(sdk->finishes.back(), (std::pair<std::string, bool>{"tx-1", true}));

    // The purchase ends only when both members agree. COMPLETED with localHandled false leaves it
    // in flight, and so does an unknown state, which also adds a diagnostic. FINALIZATION_PENDING
    // is enough to free the slot for the next purchase.
    coordinator->Handle("PurchaseFinished",
        R"({"transactionKey":"tx-1","localHandled":false,"finalizationState":"COMPLETED"})");
    EXPECT_EQ(coordinator->ActiveClientId(), id);
    coordinator->Handle("PurchaseFinished", Finished("tx-1", "SOMETHING"));
    EXPECT_EQ(diagnostics.back(), "purchase_finalization_unresolved");
    EXPECT_EQ(coordinator->ActiveClientId(), id);
    coordinator->Handle("PurchaseFinished", Finished("tx-1", "FINALIZATION_PENDING"));
    EXPECT_FALSE(coordinator->ActiveClientId());
    EXPECT_TRUE(coordinator->CanBuy());
}

TEST_F(PurchaseCoordinatorTest, RefusesOffersNotOfTheCurrentCatalogAndASecondPurchase)
{
    // The copy has the same contents as the offer on sale and is still refused: an offer counts by
    // being the element held by the current catalog, not by its values.
    const StoreOffer copy = catalog->Offers[0];
    EXPECT_FALSE(coordinator->Begin(copy));
    // Keeps the replaced catalog alive, so that its offer is still a valid object when it is
    // passed in.
    const std::shared_ptr<const StoreCatalog> old = catalog;
    catalog = Catalog(4);
    EXPECT_FALSE(coordinator->Begin(old->Offers[0]));
    EXPECT_EQ(messages, (std::vector<std::string>{"Unable to start payment", "Unable to start payment"}));
    // A refusal must come before anything is written or sent, so there is neither a stored intent
    // nor a start.
    EXPECT_TRUE(store->Snapshot()["purchaseIntents"].empty());
    EXPECT_TRUE(sdk->starts.empty());

    // The slot is now taken, so even a genuine offer of the current catalog is turned down.
    Buy();
    EXPECT_FALSE(coordinator->Begin(catalog->Offers[1]));
    EXPECT_EQ(messages.back(), "Unable to start payment");
    EXPECT_EQ(sdk->starts.size(), 1U);
}

TEST_F(PurchaseCoordinatorTest, CannotBuyWithoutPaymentsReadinessOrTheSameAccount)
{
    // Each condition is broken alone and then restored, so a false CanBuy can be blamed on that
    // condition and not on one left over from the step before.
    sdk->payments = false;
    EXPECT_FALSE(coordinator->CanBuy());
    sdk->payments = true;
    ready = false;
    EXPECT_FALSE(coordinator->CanBuy());
    ready = true;
    sdk->user = "someone-else";
    EXPECT_FALSE(coordinator->CanBuy());
    EXPECT_FALSE(coordinator->Begin(catalog->Offers[0]));
    sdk->user = kOwner;
    EXPECT_TRUE(coordinator->CanBuy());
    // A disposed coordinator refuses silently. The single message expected below comes from the
    // attempt made under the other account.
    coordinator->Dispose();
    EXPECT_FALSE(coordinator->Begin(catalog->Offers[0]));
    EXPECT_EQ(messages, std::vector<std::string>{"Unable to start payment"});
}

TEST_F(PurchaseCoordinatorTest, StatusEventsSetStatesAndTellTheWatchingPlayerOnce)
{
    struct Case {
        std::string event;
        std::string extra;
        std::string state;
        std::string message;
    };
    // For a failed start, the presence of a billing response code selects "Payment Error" over
    // "Unable to start payment". An empty productId in the pending case is accepted as if it were
    // absent, whereas a different product would be refused.
    const std::vector<Case> cases = {
        {"PurchaseCanceled", "", "CANCELED", "Payment canceled"},
        {"PurchaseStartFailed", R"(,"billingResponseCode":3)", "FAILED", "Payment Error"},
        {"PurchaseStartFailed", "", "FAILED", "Unable to start payment"},
        {"PurchasePending", R"(,"productId":"")", "PENDING", "Payment Error"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.event + c.extra);
        messages.clear();
        const std::string id = Buy();
        coordinator->Handle(c.event, Status(id, c.extra));
        // The same event again must leave the state alone and add no second message.
        coordinator->Handle(c.event, Status(id, c.extra));
        EXPECT_EQ(Intent(id)["state"], c.state);
        EXPECT_EQ(messages, std::vector<std::string>{c.message});
        // Pending ends the active purchase too. The loop relies on this, as Buy would be refused
        // while an earlier case was still in flight.
        EXPECT_FALSE(coordinator->ActiveClientId());
    }
}

TEST_F(PurchaseCoordinatorTest, APendingPurchaseKeepsItsPlayerUntilItIsVerified)
{
    const std::string id = Buy();
    coordinator->Handle("PurchasePending", Status(id));
    EXPECT_EQ(messages, std::vector<std::string>{"Payment Error"});
    // The purchase is no longer the active one after the pending status, but its player is still
    // told of the outcome: one message for the delay and one for the success.
    coordinator->Handle("PurchaseVerified", Verified(id, "tx-p"));
    EXPECT_EQ(messages, (std::vector<std::string>{"Payment Error", "Payment successful"}));
    EXPECT_EQ(Coins(*store), 600);
    // A status after the grant changes nothing.
    coordinator->Handle("PurchaseCanceled", Status(id));
    // GRANTED is final. A late cancellation must not make a paid and delivered purchase look
    // canceled.
    EXPECT_EQ(Intent(id)["state"], "GRANTED");
    EXPECT_EQ(messages.size(), 2U);
}

TEST_F(PurchaseCoordinatorTest, RefusesStatusOfUnknownIdsAndOtherProducts)
{
    // The id is well formed but was never recorded in the store, so this tests the lookup and not
    // the format rule.
    coordinator->Handle("PurchaseCanceled", Status("0123456789abcdef0123456789abcdef"));
    EXPECT_EQ(diagnostics, std::vector<std::string>{"purchase_status_unknown_identity"});
    const std::string id = Buy();
    // These payloads fail at two levels. A different product, a product that is not text and an id
    // that is not text are each reported as a FormatError. Broken JSON and a top-level array are
    // rejected earlier as invalid events. With the unknown id above, that makes six diagnostics.
    coordinator->Handle("PurchaseCanceled", Status(id, R"(,"productId":"hints_3")"));
    coordinator->Handle("PurchaseCanceled", Status(id, R"(,"productId":5)"));
    coordinator->Handle("PurchaseCanceled", R"({"clientPurchaseId":7})");
    coordinator->Handle("PurchaseCanceled", "{not json");
    coordinator->Handle("PurchaseCanceled", "[1]");
    EXPECT_EQ(diagnostics,
        (std::vector<std::string>{"purchase_status_unknown_identity", "purchase_status:FormatError",
            "purchase_status:FormatError", "purchase_status:FormatError", "purchase_event_invalid_json",
            "purchase_event_invalid_json"}));
    // None of the refused events may touch the purchase in progress or disturb the player.
    EXPECT_EQ(Intent(id)["state"], "RECORDED");
    EXPECT_TRUE(messages.empty());
}

TEST_F(PurchaseCoordinatorTest, RefusesForgedDeliveriesAndAcknowledgesThemUnhandled)
{
    const std::string id = Buy();
    // Each payload breaks one rule: an id with no intent, a product other than the one bought, a
    // foreign authority and a key with a leading space. The first two raise InvalidOperationError
    // because they contradict the store, the last two FormatError because they can't be parsed.
    const std::vector<std::string> forged = {
        Verified("fedcba9876543210fedcba9876543210", "tx-f1"),
        Verified(id, "tx-f2", "hints_3"),
        R"({"source":"purchase","authorityMode":"CLIENT","transactionKey":"tx-f3","clientPurchaseId":")" + id
            + R"(","productId":"coins_500"})",
        Verified(id, " tx-f4"),
    };
    for (const std::string& payload : forged) {
        coordinator->Handle("PurchaseVerified", payload);
    }
    // Grants announced through this event are refused whatever they contain, so the 9999 coins
    // never arrive and the key is acknowledged as not handled.
    coordinator->Handle("ServerGrantResult", R"({"transactionKey":"tx-s","rewardJson":{"1":9999}})");
    coordinator->Handle("ServerGrantResult", R"({"transactionKey":7})");
    EXPECT_EQ(Coins(*store), 100);
    // Four acknowledgements for six events: the key with the space and the numeric key are
    // unusable, so nothing is sent for them and each leaves a purchase_finish_deferred diagnostic
    // instead.
    EXPECT_EQ(sdk->finishes,
        (std::vector<std::pair<std::string, bool>>{
            {"tx-f1", false}, {"tx-f2", false}, {"tx-f3", false}, {"tx-s", false}}));
    EXPECT_EQ(diagnostics,
        (std::vector<std::string>{"purchase_delivery:InvalidOperationError",
            "purchase_delivery:InvalidOperationError", "purchase_delivery:FormatError",
            "purchase_delivery:FormatError", "purchase_finish_deferred", "unsupported_payment_authority",
            "unsupported_payment_authority", "purchase_finish_deferred"}));
    // The player who was watching hears of the failed delivery once, and the purchase ends.
    EXPECT_EQ(messages, std::vector<std::string>{"Payment failed. Please contact Customer Support"});
    EXPECT_FALSE(coordinator->ActiveClientId());

    // A second key for a purchase already granted is refused too.
    const std::string next = Buy();
    // One intent can be tied to one transaction key. The first key pays 500, the second is
    // refused, so the balance is 600 and not 1100.
    coordinator->Handle("PurchaseVerified", Verified(next, "tx-2"));
    coordinator->Handle("PurchaseVerified", Verified(next, "tx-3"));
    EXPECT_EQ(Coins(*store), 600);
    EXPECT_EQ(sdk->finishes.back(), (std::pair<std::string, bool>{"tx-3", false}));
}

TEST_F(PurchaseCoordinatorTest, AFailedOrUncertainStart)
{
    // The runtime records the attempt and then answers false. That is a definite no, so the stored
    // intent becomes FAILED and the slot is free again.
    sdk->startResult = false;
    EXPECT_FALSE(coordinator->Begin(catalog->Offers[0]));
    const std::string refused = sdk->starts.back().second;
    EXPECT_EQ(Intent(refused)["state"], "FAILED");
    EXPECT_FALSE(coordinator->ActiveClientId());
    EXPECT_EQ(messages, std::vector<std::string>{"Unable to start payment"});

    sdk->startResult = true;
    // An exception leaves it open whether the host took the request. Treating it like a refusal
    // could free the slot while the player is still being charged.
    sdk->startThrows = true;
    EXPECT_FALSE(coordinator->Begin(catalog->Offers[0]));
    const std::string uncertain = sdk->starts.back().second;
    EXPECT_EQ(messages.back(), "Payment Error");
    EXPECT_EQ(diagnostics.back(), "purchase_start_uncertain:IoError");
    // The host may have started it after all: it stays in flight and is still granted.
    EXPECT_EQ(coordinator->ActiveClientId(), uncertain);
    // The verified delivery settles the doubt. It needs the intent to have survived the exception,
    // otherwise the id would be unknown and the paid purchase refused.
    coordinator->Handle("PurchaseVerified", Verified(uncertain, "tx-u"));
    EXPECT_EQ(Coins(*store), 600);
    EXPECT_EQ(messages.back(), "Payment successful");
}

TEST_F(PurchaseCoordinatorTest, DefersVerifiedPurchasesUntilTheAccountIsReady)
{
    const std::string id = Buy();
    // From now on deliveries are held back. Each one is answered with false at once, so the host
    // is not told that a purchase is handled before it is stored.
    ready = false;
    coordinator->Handle("PurchaseVerified", Verified(id, "tx-d"));
    coordinator->Handle("PurchaseVerified", Verified(id, "tx-d"));
    coordinator->Handle("PurchaseCanceled", Status(id));
    EXPECT_EQ(Coins(*store), 100);
    EXPECT_EQ(sdk->finishes, (std::vector<std::pair<std::string, bool>>{{"tx-d", false}, {"tx-d", false}}));
    // Being called is not enough: OnReady asks the ready hook again and keeps the purchase waiting
    // while the answer is no.
    coordinator->OnReady();
    EXPECT_EQ(Coins(*store), 100);

    ready = true;
    coordinator->OnReady();
    EXPECT_EQ(Coins(*store), 600);
    EXPECT_EQ(sdk->finishes.back(), (std::pair<std::string, bool>{"tx-d", true}));
    // Two answers of false and one of true. The two deliveries carried the same key and were kept
    // as one, so the grant and its acknowledgement happen once, and the next OnReady finds nothing
    // left to do.
    EXPECT_EQ(sdk->finishes.size(), 3U);
    coordinator->OnReady();
    EXPECT_EQ(sdk->finishes.size(), 3U);

    // Kept while another account signs in: dropped.
    coordinator->Handle("PurchaseFinished", Finished("tx-d"));
    // Possible because the PurchaseFinished event just before it released the slot held by the
    // first purchase.
    const std::string other = Buy(1);
    ready = false;
    coordinator->Handle("PurchaseVerified", Verified(other, "tx-o", "hints_3"));
    ready = true;
    // The purchase was kept for the account that was signed in on arrival. Granting it after a
    // change of user would credit the wrong profile, so it is dropped and the hint count stays at
    // 1.
    sdk->user = "someone-else";
    coordinator->OnReady();
    EXPECT_EQ(diagnostics.back(), "deferred_purchase_account_changed");
    EXPECT_EQ(testing::Counter(store->Snapshot(), "Hint"), 1);
}

TEST_F(PurchaseCoordinatorTest, ARestartBetweenGrantAndAcknowledgementGrantsOnce)
{
    const std::string id = Buy();
    coordinator->Handle("PurchaseVerified", Verified(id, "tx-r"));
    EXPECT_EQ(Coins(*store), 600);

    // The process dies before the acknowledgement reaches the host: a new process opens the same
    // files and the host delivers the purchase again.
    store = MemoryStore(files);
    // A new runtime starts with an empty list, so the acknowledgement expected at the end can only
    // come from the second delivery.
    sdk = std::make_shared<ScriptedPurchaseRuntime>();
    messages.clear();
    gains.clear();
    // Needed because the old coordinator holds the old runtime. It also drops all that the
    // coordinator kept in memory, so recognizing tx-r has to rest on the files.
    Make();
    coordinator->Handle("PurchaseVerified", Verified(id, "tx-r"));
    EXPECT_EQ(Coins(*store), 600);
    // The purchase is confirmed to the host as handled, but nobody in the new process started it
    // and no balance changed, so there is no message and no gain to report.
    EXPECT_TRUE(messages.empty());
    EXPECT_TRUE(gains.empty());
    EXPECT_EQ(sdk->finishes, (std::vector<std::pair<std::string, bool>>{{"tx-r", true}}));
}

TEST_F(PurchaseCoordinatorTest, AStorageFailureStopsTheSession)
{
    const std::string id = Buy();
    // Set after Buy, so the intent is safely stored and it is the grant's own commit that fails.
    files->failCommit = true;
    coordinator->Handle("PurchaseVerified", Verified(id, "tx-w"));
    EXPECT_TRUE(store->RequiresRecovery());
    EXPECT_EQ(storageFailures, 1);
    // The answer must be false: saying handled without a stored grant would let the host close a
    // purchase the player never received.
    EXPECT_EQ(sdk->finishes, (std::vector<std::pair<std::string, bool>>{{"tx-w", false}}));
    EXPECT_EQ(messages, std::vector<std::string>{"Payment failed. Please contact Customer Support"});

    // An intent that cannot be stored starts no payment.
    files->failCommit = false;
    // The first store now requires recovery, so a new one is opened on the same files with commits
    // allowed. The coordinator picks it up through its account hook. Failure is then switched on
    // again to hit the commit of the intent.
    store = MemoryStore(files);
    files->failCommit = true;
    EXPECT_FALSE(coordinator->Begin(catalog->Offers[0]));
    // The one start is that of the first purchase. The intent is written before the runtime is
    // called, so a failed write means no payment that the store would know nothing about.
    EXPECT_EQ(sdk->starts.size(), 1U);
    EXPECT_EQ(diagnostics.back(), "purchase_snapshot:IoError");
    EXPECT_EQ(storageFailures, 2);
}

TEST_F(PurchaseCoordinatorTest, FailingCallbacksNeverBreakTheGrant)
{
    // The hooks storageFailed and utcNow are left empty on purpose of the setup: the purchase
    // below runs through without them.
    PurchaseCoordinator::Hooks hooks;
    hooks.ready = [] { return true; };
    hooks.account = [this] { return store; };
    hooks.catalog = [this] { return catalog; };
    hooks.notify = [](std::string_view) { throw platform::IoError("toast"); };
    hooks.committed
        = [](const AccountProfileStore*, std::int64_t, bool) { throw platform::IoError("projection"); };
    hooks.diagnostic = [this](std::string_view text) { diagnostics.emplace_back(text); };
    hooks.intentSaved = [] { throw platform::IoError("cloud"); };
    PurchaseCoordinator failing(sdk, hooks);
    // ASSERT and not EXPECT, because the next line reads the last recorded start, which must
    // exist.
    ASSERT_TRUE(failing.Begin(catalog->Offers[0]));
    failing.Handle("PurchaseVerified", Verified(sdk->starts.back().second, "tx-c"));
    EXPECT_EQ(Coins(*store), 600);
    EXPECT_EQ(sdk->finishes.back(), (std::pair<std::string, bool>{"tx-c", true}));
    // The order shows the sequence of the callbacks: the intent is saved during Begin, then the
    // grant shows its message, then it reports the gain. Each exception is caught on its own and
    // turned into a diagnostic, so a failing message does not keep the gain from being reported or
    // the host from being answered.
    EXPECT_EQ(diagnostics,
        (std::vector<std::string>{"purchase_checkpoint_schedule_failed", "purchase_feedback_failed",
            "purchase_committed_projection_failed"}));
}

} // namespace
} // namespace TarvoIntegration
