// Settling confirmed purchases: one grant per transaction, bound by intent, receipt and key.

#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "ProfileTestSupport.h"
#include "StoreTestSupport.h"
#include "platform/Errors.h"
#include "profile/AccountProfileStore.h"
#include "profile/PurchaseLedger.h"
#include "profile/StoreOffer.h"
#include "profile/VerifiedPurchase.h"

namespace TarvoIntegration {
namespace {

using platform::Json;
using testing::Counter;
using testing::kDirectory;
using testing::kOwner;
using testing::MemoryFiles;
using testing::MemoryStorageOn;
using testing::ParseJson;
using testing::Raised;
using testing::RaisedBy;

// The same id is written out in the expected receipt text of the first test, so the two have to
// change together.
constexpr const char* kClientId = "0123456789abcdef0123456789abcdef";

// Builds the confirmation as a payload and sends it through VerifiedPurchase::Parse, so the tests
// work with what parsing yields. The defaults match the intent recorded in SetUp.
VerifiedPurchase Verified(const std::string& transactionKey, const std::string& productId = "coins_small",
    const std::optional<Json>& bonus = std::nullopt, const std::string& clientId = kClientId)
{
    Json payload = ParseJson(R"({"source":"purchase","authorityMode":"DIRECT_GAMECENTER"})");
    payload["transactionKey"] = transactionKey;
    payload["clientPurchaseId"] = clientId;
    payload["productId"] = productId;
    // Only nullopt leaves rewardJson out. A Json null is still a bonus value and is written to the
    // payload, which the "null" case below depends on.
    if (bonus) {
        payload["rewardJson"] = *bonus;
    }
    return VerifiedPurchase::Parse(payload);
}

// GoogleTest creates a new object for each test, so each one starts with its own files and a store
// holding a single open intent worth 500 of item "1".
class PurchaseLedgerTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        const StoreOffer offer{.ProductId = "coins_small", .PriceUsd = "0.99", .Rewards = {{"1", 500}}};
        // Recording the intent accounts for the one commit that a later test expects to find.
        store.RecordPurchaseIntent(kClientId, offer, 3, 638712000000000000);
    }

    // Takes a new snapshot on each call, so it shows the state after the latest change.
    Json Intent() { return store.Snapshot()["purchaseIntents"][kClientId]; }

    std::shared_ptr<MemoryFiles> files = std::make_shared<MemoryFiles>();
    // Has to stay below files: members are initialised in declaration order, and this initialiser
    // already uses files.
    AccountProfileStore store{kDirectory, kOwner, MemoryStorageOn(files)};
    std::vector<std::string> warnings;
    WarningCallback warn = [this](std::string_view code) { warnings.emplace_back(code); };
};

// Coin ends at 600 because a new profile starts with 100 and the intent is worth 500. The
// transaction is stored in the ledger under "iap:" plus its key.
TEST_F(PurchaseLedgerTest, ApplyGrantsOnceAndBindsIntentReceiptAndKey)
{
    EXPECT_TRUE(PurchaseLedger::Apply(store, Verified("GPA.1"), warn));
    const Json document = store.Snapshot();
    EXPECT_EQ(Counter(document, "Coin"), 600);
    EXPECT_EQ(Intent()["state"], "GRANTED");
    EXPECT_EQ(Intent()["transactionKey"], "GPA.1");
    // Comparing the written text also fixes the order of the members, not only their values.
    EXPECT_EQ(platform::WriteCompact(document["purchaseReceipts"]),
        R"({"GPA.1":{"ownerId":"player-1","clientPurchaseId":"0123456789abcdef0123456789abcdef",)"
        R"("productId":"coins_small","rewards":{"1":500}}})");
    EXPECT_TRUE(store.WasApplied("iap:GPA.1"));

    // The host repeats the confirmation until it is acknowledged: no second grant.
    EXPECT_FALSE(PurchaseLedger::Apply(store, Verified("GPA.1"), warn));
    // The whole document is compared, so the repeat may not even raise the revision.
    EXPECT_EQ(store.Snapshot(), document);
    EXPECT_TRUE(warnings.empty());
}

// An intent stays bound to the first key that settled it. The same key again returns false
// quietly, but a different key is a conflict and raises.
TEST_F(PurchaseLedgerTest, AGrantedIntentRefusesAnotherTransactionKey)
{
    PurchaseLedger::Apply(store, Verified("GPA.1"));
    const Json before = store.Snapshot();
    EXPECT_EQ(RaisedBy([&] { PurchaseLedger::Apply(store, Verified("GPA.2")); }),
        (Raised{"InvalidOperationError", "Conflicting purchase transaction."}));
    EXPECT_EQ(store.Snapshot(), before);
}

TEST_F(PurchaseLedgerTest, ApplyRefusesCallbacksThatDoNotMatchTheLedger)
{
    PurchaseLedger::Apply(store, Verified("GPA.1"));
    const StoreOffer other{.ProductId = "boosters", .PriceUsd = "1.99", .Rewards = {{"101", 2}}};
    // The third case needs this open intent: its product matches, so the intent checks pass and
    // the refusal can only come from receipt GPA.1, which already belongs to the first intent.
    store.RecordPurchaseIntent("second", other, 3, 1);
    const Json before = store.Snapshot();
    const Raised missing{"InvalidOperationError", "Purchase snapshot or ownership is missing."};
    const struct {
        const char* name;
        VerifiedPurchase verified;
        Raised raised;
    } cases[] = {
        {"unknown intent", Verified("GPA.9", "coins_small", std::nullopt, "unknown"), missing},
        {"other product", Verified("GPA.9", "boosters"), missing},
        {"receipt of another intent", Verified("GPA.1", "boosters", std::nullopt, "second"),
            {"InvalidOperationError", "Purchase receipt conflicts with callback."}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // No case may change the document, which is why they can all share one store.
        EXPECT_EQ(RaisedBy([&] { PurchaseLedger::Apply(store, c.verified); }), c.raised);
        EXPECT_EQ(store.Snapshot(), before);
    }
}

// Bonus counts are added per item: 500 from the intent and 20 from the bonus give 520, and a new
// item is listed beside it. A bonus that cannot be read, in whole or in part, costs only that part
// and a warning; the intent's own rewards are still granted.
TEST_F(PurchaseLedgerTest, BonusAddsToTheIntentsRewards)
{
    const struct {
        const char* name;
        Json bonus;
        Json granted;
        std::vector<std::string> warnings;
    } cases[] = {
        {"text", Json(R"({"1":20})"), ParseJson(R"({"1": 520})"), {}},
        {"items", ParseJson(R"({"items":[{"item_id":101,"item_count":2}]})"),
            ParseJson(R"({"1": 500, "101": 2})"), {}},
        {"ambiguous", ParseJson(R"({"rewards":{},"items":{}})"), ParseJson(R"({"1": 500})"),
            {"bonus_ambiguous_container_skipped"}},
        {"unknown item", ParseJson(R"({"999": 5, "102": 1})"), ParseJson(R"({"1": 500, "102": 1})"),
            {"bonus_item_skipped"}},
        {"not json", Json("not json"), ParseJson(R"({"1": 500})"), {"bonus_json_skipped"}},
        {"null", Json(nullptr), ParseJson(R"({"1": 500})"), {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto shopFiles = std::make_shared<MemoryFiles>();
        // Each case needs its own store, because the intent can be settled only once.
        AccountProfileStore shop(kDirectory, kOwner, MemoryStorageOn(shopFiles));
        const StoreOffer offer{.ProductId = "coins_small", .PriceUsd = "0.99", .Rewards = {{"1", 500}}};
        shop.RecordPurchaseIntent(kClientId, offer, 3, 1);
        std::vector<std::string> seen;
        EXPECT_TRUE(PurchaseLedger::Apply(shop, Verified("GPA.7", "coins_small", c.bonus),
            [&](std::string_view code) { seen.emplace_back(code); }));
        EXPECT_EQ(shop.Snapshot()["purchaseReceipts"]["GPA.7"]["rewards"], c.granted);
        // The list has to match exactly, so an unexpected extra warning fails too.
        EXPECT_EQ(seen, c.warnings);
    }
}

// Callbacks may arrive late or out of order. STARTED cannot take an intent back from PENDING,
// while CANCELED is not final and may still move to PENDING.
TEST_F(PurchaseLedgerTest, SetStateFollowsThePurchaseLifecycle)
{
    const struct {
        const char* name;
        std::vector<std::string> steps;
        std::string expected;
    } cases[] = {
        {"recorded starts", {"STARTED"}, "STARTED"},
        {"late start after pending is ignored", {"PENDING", "STARTED"}, "PENDING"},
        {"pending fails", {"STARTED", "PENDING", "FAILED"}, "FAILED"},
        {"canceled can still become pending", {"CANCELED", "PENDING"}, "PENDING"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto shopFiles = std::make_shared<MemoryFiles>();
        AccountProfileStore shop(kDirectory, kOwner, MemoryStorageOn(shopFiles));
        const StoreOffer offer{.ProductId = "coins_small", .PriceUsd = "0.99", .Rewards = {{"1", 500}}};
        shop.RecordPurchaseIntent(kClientId, offer, 3, 1);
        // The steps build on each other in one store, and only the state after the last one is
        // compared.
        for (const std::string& step : c.steps) {
            PurchaseLedger::SetState(shop, kClientId, step);
        }
        EXPECT_EQ(shop.Snapshot()["purchaseIntents"][kClientId]["state"], c.expected);
        // A state change is not progress by itself (the intent already was).
        EXPECT_TRUE(shop.Snapshot()["hasProgress"].get<bool>());
    }
}

TEST_F(PurchaseLedgerTest, SetStateChangesNothingWhenThereIsNothingToChange)
{
    PurchaseLedger::SetState(store, kClientId, "RECORDED");
    // The intent is already RECORDED, so setting that state again must not write: the count stays
    // at the single commit from SetUp.
    EXPECT_EQ(files->commits, 1);
    PurchaseLedger::Apply(store, Verified("GPA.1"));
    const Json granted = store.Snapshot();
    // Once granted, an intent ignores later states without an error, whereas an unknown id raises.
    PurchaseLedger::SetState(store, kClientId, "FAILED");
    EXPECT_EQ(store.Snapshot(), granted);
    EXPECT_EQ(RaisedBy([&] { PurchaseLedger::SetState(store, "nobody", "FAILED"); }),
        (Raised{"InvalidOperationError", "Unknown purchase intent."}));
    // "GRANTED" is reached through Apply only: set directly it breaks the binding rule.
    PurchaseLedger::SetState(store, kClientId, "STARTED");
    EXPECT_EQ(store.Snapshot(), granted);
}

// SetState supplies no transaction key, so a GRANTED intent would lack the identifier that
// Validate demands. The rules refuse the changed document before it takes effect, and the snapshot
// stays as it was.
TEST_F(PurchaseLedgerTest, SetStateToGrantedIsRefusedByTheDocumentRules)
{
    const Json before = store.Snapshot();
    EXPECT_EQ(RaisedBy([&] { PurchaseLedger::SetState(store, kClientId, "GRANTED"); }),
        testing::Format("Invalid identifier."));
    EXPECT_EQ(RaisedBy([&] { PurchaseLedger::SetState(store, kClientId, "LOST"); }),
        testing::Format("Unknown purchase state."));
    EXPECT_EQ(store.Snapshot(), before);
}

} // namespace
} // namespace TarvoIntegration
