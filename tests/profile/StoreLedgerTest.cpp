// The store's ledger operations: grants bound to transaction keys, pending rewards, coin
// exchanges and purchase intents.

#include <memory>
#include <string>

#include <gtest/gtest.h>

#include "ProfileTestSupport.h"
#include "StoreTestSupport.h"
#include "platform/Errors.h"
#include "profile/AccountProfileStore.h"
#include "profile/PlayerProfile.h"
#include "profile/StoreOffer.h"

namespace TarvoIntegration {
namespace {

using platform::Json;
using testing::Counter;
using testing::Format;
using testing::kDirectory;
using testing::kOwner;
using testing::MemoryFiles;
using testing::MemoryStorageOn;
using testing::ParseJson;
using testing::Raised;
using testing::RaisedBy;
using testing::RevisionOf;

// Drives the ledger operations of AccountProfileStore on in-memory files. GrantOnce ties a reward
// to a key; PrepareReward and ClaimReward split this into paying first and receiving later;
// ExchangeCoins trades without a key, and RecordPurchaseIntent notes an order. Update sets the
// counters a test needs. A refused operation must leave the snapshot or the commit count as it
// was, and after a failed write the store answers these operations with the error below until a
// document is applied.
const Raised kRecoveryRequired{"InvalidOperationError", "Profile recovery is required."};

// Each test gets its own files and store. The new profile holds 100 coins and 1 hint, which the
// expected totals below build on.
class LedgerTest : public ::testing::Test {
protected:
    // Declared before the store because the store's initialiser reads it, and members are
    // initialised in the order of declaration.
    std::shared_ptr<MemoryFiles> files = std::make_shared<MemoryFiles>();
    AccountProfileStore store{kDirectory, kOwner, MemoryStorageOn(files)};

    // A store whose last write failed: closed until a document is applied.
    void BreakStore()
    {
        // The failure is switched on for a single Update and off again, so that whatever a test
        // sees afterwards is the store's own closed state and not another failing write.
        files->failCommit = true;
        EXPECT_THROW(store.Update(testing::AddTo("Coin"), false), platform::IoError);
        files->failCommit = false;
        ASSERT_TRUE(store.RequiresRecovery());
    }
};

TEST_F(LedgerTest, GrantOnceGrantsAndRecordsTheKeyInOneChange)
{
    EXPECT_FALSE(store.WasApplied("level:3"));
    // Item "1" adds to Coin and "101" to Hint: 100 + 50 = 150 and 1 + 2 = 3.
    EXPECT_TRUE(store.GrantOnce("level:3", ParseJson(R"({"1": 50, "101": 2})")));
    const Json document = store.Snapshot();
    EXPECT_EQ(Counter(document, "Coin"), 150);
    EXPECT_EQ(Counter(document, "Hint"), 3);
    EXPECT_EQ(document["appliedTransactions"], ParseJson(R"(["level:3"])"));
    EXPECT_TRUE(document["hasProgress"].get<bool>());
    EXPECT_TRUE(store.WasApplied("level:3"));
    // Keys compare exactly.
    EXPECT_FALSE(store.WasApplied("Level:3"));
    // An inexact key is simply not found here. It raises no error.
    EXPECT_FALSE(store.WasApplied("level:3 "));

    // The key alone decides. The reward differs from the first one, yet the call gives false and
    // pays nothing.
    EXPECT_FALSE(store.GrantOnce("level:3", ParseJson(R"({"1": 50})")));
    EXPECT_EQ(store.Snapshot(), document);
    // A single commit carries both reward and key, so no failure between the two could leave a
    // paid reward that can be claimed again.
    EXPECT_EQ(files->commits, 1);
}

TEST_F(LedgerTest, GrantOnceRunsTheClaimMarkInTheSameChange)
{
    // The callback edits the same working document that receives the reward and the key. The
    // revision of 1 below shows that all three were saved as one change.
    EXPECT_TRUE(store.GrantOnce("stamp:2", ParseJson(R"({"102": 1})"),
        [](Json& working) { working["integers"]["IsStampClaim2"] = 1; }));
    EXPECT_EQ(Counter(store.Snapshot(), "IsStampClaim2"), 1);
    EXPECT_EQ(RevisionOf(store.Snapshot()), 1);

    // A mark that breaks a rule refuses the whole grant.
    EXPECT_EQ(RaisedBy([&] {
        // The callback itself succeeds. The value 2 is refused when the changed document is
        // checked, and the coin and key of this grant go with it.
        store.GrantOnce("stamp:3", ParseJson(R"({"1": 1})"),
            [](Json& working) { working["integers"]["IsStampClaim3"] = 2; });
    }),
        Format("Invalid collectible state."));
    EXPECT_FALSE(store.WasApplied("stamp:3"));
    EXPECT_EQ(Counter(store.Snapshot(), "Coin"), 100);
}

TEST_F(LedgerTest, GrantOnceRefusesBadArgumentsBeforeLookingAtTheLedger)
{
    // The key is checked as an identifier, then the reward must be non-empty, with positive counts
    // and known items. Each failure has its own message.
    const struct {
        const char* name;
        std::string key;
        Json rewards;
        Raised raised;
    } cases[] = {
        {"blank key", " ", ParseJson(R"({"1": 1})"), Format("Invalid identifier.")},
        {"empty reward", "level:1", ParseJson("{}"), Format("Empty reward.")},
        {"zero count", "level:1", ParseJson(R"({"1": 0})"), Format("Non-positive reward.")},
        {"unknown item", "level:1", ParseJson(R"({"104": 1})"), Format("Unsupported reward item.")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(RaisedBy([&] { store.GrantOnce(c.key, c.rewards); }), c.raised);
    }
    EXPECT_EQ(files->commits, 0);
}

TEST_F(LedgerTest, GrantPastTheCounterLimitIsAnOverflowAndGrantsNothing)
{
    store.Update([](Json& working) { working["integers"]["Coin"] = 2147483600; }, false);
    // 2147483600 + 100 is 2147483700, past the 32-bit limit of 2147483647. The hint is listed
    // before the coins, so the unchanged Hint counter below shows that no part of the reward is
    // kept when a later part fails.
    EXPECT_EQ(RaisedBy([&] { store.GrantOnce("level:1", ParseJson(R"({"101": 1, "1": 100})")); }),
        (Raised{"OverflowError", "Arithmetic operation resulted in an overflow."}));
    EXPECT_FALSE(store.WasApplied("level:1"));
    EXPECT_EQ(Counter(store.Snapshot(), "Hint"), 1);
}

TEST_F(LedgerTest, PreparedRewardIsClaimedExactlyOnce)
{
    store.Update([](Json& working) { working["integers"]["Star"] = 30; }, false);
    // The callback pays the 20 stars in the same change that stores the pending reward, so neither
    // can be saved without the other. 30 - 20 leaves 10, and the coins wait for the claim.
    EXPECT_TRUE(store.PrepareReward("chest:00112233445566778899aabbccddeeff", ParseJson(R"({"1": 40})"),
        [](Json& working) { working["integers"]["Star"] = working["integers"]["Star"].get<int>() - 20; }));
    Json document = store.Snapshot();
    EXPECT_EQ(Counter(document, "Star"), 10);
    EXPECT_EQ(document["pendingRewards"],
        ParseJson(R"({"chest:00112233445566778899aabbccddeeff": {"rewards": {"1": 40}}})"));

    // Claiming moves the key from the pending rewards to the applied transactions and pays out:
    // 100 + 40 = 140 coins.
    EXPECT_TRUE(store.ClaimReward("chest:00112233445566778899aabbccddeeff"));
    document = store.Snapshot();
    EXPECT_EQ(Counter(document, "Coin"), 140);
    EXPECT_TRUE(document["pendingRewards"].empty());
    EXPECT_TRUE(store.WasApplied("chest:00112233445566778899aabbccddeeff"));

    // The pending entry is gone, but the key is known as applied, so the answer is false. A key
    // that was never prepared raises instead.
    EXPECT_FALSE(store.ClaimReward("chest:00112233445566778899aabbccddeeff"));
    EXPECT_EQ(store.Snapshot(), document);
}

TEST_F(LedgerTest, PrepareRewardOnAnAppliedOrPendingKeyDoesNotSpendEligibility)
{
    // One key is already applied and the other still pending, the two states in which a key counts
    // as used.
    store.GrantOnce("victory:5", ParseJson(R"({"1": 1})"));
    store.PrepareReward("spin:5", ParseJson(R"({"1": 1})"), [](Json&) {});
    const Json before = store.Snapshot();
    int spent = 0;
    // Counts its calls. If it ran for a used key, the player would pay again without getting a
    // second reward.
    const auto spend = [&](Json&) { ++spent; };
    EXPECT_FALSE(store.PrepareReward("victory:5", ParseJson(R"({"1": 9})"), spend));
    EXPECT_FALSE(store.PrepareReward("spin:5", ParseJson(R"({"1": 9})"), spend));
    EXPECT_EQ(spent, 0);
    EXPECT_EQ(store.Snapshot(), before);
}

TEST_F(LedgerTest, RefusedEligibilityLeavesNoPendingRewardAndNothingSpent)
{
    store.Update([](Json& working) { working["integers"]["Star"] = 30; }, false);
    const Json before = store.Snapshot();
    EXPECT_EQ(RaisedBy([&] {
        // The callback changes the stars before it throws. The change is made on a working copy,
        // so it is dropped, and the callback's own error reaches the caller unchanged.
        store.PrepareReward("chest:1", ParseJson(R"({"1": 40})"), [](Json& working) {
            working["integers"]["Star"] = 0;
            throw platform::InvalidOperationError("Not enough stars.");
        });
    }),
        (Raised{"InvalidOperationError", "Not enough stars."}));
    EXPECT_EQ(store.Snapshot(), before);
    // An empty callback is refused under its parameter's name, so a reward cannot be prepared
    // without saying how it is paid for. A free one passes a callback that does nothing.
    EXPECT_EQ(RaisedBy([&] { store.PrepareReward("chest:1", ParseJson(R"({"1": 40})"), {}); }),
        (Raised{"ArgumentError", "consumeEligibility"}));
}

TEST_F(LedgerTest, ClaimOfAnUnknownRewardIsRefused)
{
    // Here the key is neither pending nor applied, so the claim raises where a repeated one would
    // return false.
    EXPECT_EQ(RaisedBy([&] { store.ClaimReward("rank:2"); }),
        (Raised{"InvalidOperationError", "Pending reward was not found."}));
}

TEST_F(LedgerTest, ExchangeCoinsPaysAndReceivesInOneChange)
{
    // One coin short of the cost, to test the edge of the balance check.
    store.Update([](Json& working) { working["integers"]["Coin"] = 399; }, false);
    const Json before = store.Snapshot();
    EXPECT_EQ(RaisedBy([&] { store.ExchangeCoins(400, ParseJson(R"({"101": 1})")); }),
        (Raised{"InvalidOperationError", "Insufficient coins."}));
    EXPECT_EQ(store.Snapshot(), before);

    // Adds the missing coin: 399 + 1 = 400, exactly the cost. The exchange is allowed and leaves
    // 0.
    store.Update(testing::AddTo("Coin"), false);
    store.ExchangeCoins(400, ParseJson(R"({"101": 1})"));
    EXPECT_EQ(Counter(store.Snapshot(), "Coin"), 0);
    EXPECT_EQ(Counter(store.Snapshot(), "Hint"), 2);
    // No key: every call is a new exchange.
    EXPECT_TRUE(store.Snapshot()["appliedTransactions"].empty());

    // A cost of zero would give the items for free, and a negative one would add coins, so both
    // are refused as arguments.
    for (const int cost : {0, -1}) {
        const auto raised = RaisedBy([&] { store.ExchangeCoins(cost, ParseJson(R"({"101": 1})")); });
        // Stops the test if nothing was raised, because the next lines read through the optional.
        ASSERT_TRUE(raised.has_value());
        EXPECT_EQ(raised->kind, "ArgumentError");
        // Only the parameter name is looked for, which leaves the rest of the message free to
        // change.
        EXPECT_NE(raised->message.find("cost"), std::string::npos);
    }
    // The rewards are checked inside the change: the coins stay.
    store.Update([](Json& working) { working["integers"]["Coin"] = 500; }, false);
    EXPECT_EQ(RaisedBy([&] { store.ExchangeCoins(400, ParseJson("{}")); }), Format("Empty reward."));
    // Had the payment been kept without the items, 100 coins would be left.
    EXPECT_EQ(Counter(store.Snapshot(), "Coin"), 500);
}

TEST_F(LedgerTest, RecordPurchaseIntentWritesTheIntentInItsOrder)
{
    const StoreOffer offer{
        .ProductId = "coins_small", .PriceUsd = "0.99", .Rewards = {{"1", 500}, {"101", 2}}};
    store.RecordPurchaseIntent("0123456789abcdef0123456789abcdef", offer, 7, 638712345678901234);
    // The intent is stored under its id and compared as text to fix the member order. It takes the
    // product id and rewards from the offer but not the price, and adds the owner from the store.
    // The ticks are again a string.
    EXPECT_EQ(platform::WriteCompact(store.Snapshot()["purchaseIntents"]),
        R"({"0123456789abcdef0123456789abcdef":{"productId":"coins_small","catalogRevision":7,"ownerId":"player-1",)"
        R"("state":"RECORDED","transactionKey":"","createdAtUtcTicks":"638712345678901234","rewards":{"1":500,"101":2}}})");
    EXPECT_TRUE(store.Snapshot()["hasProgress"].get<bool>());

    // A used id is an error here, not a quiet false as with GrantOnce, even though the offer is
    // the same and only the time differs.
    EXPECT_EQ(RaisedBy([&] { store.RecordPurchaseIntent("0123456789abcdef0123456789abcdef", offer, 7, 1); }),
        (Raised{"InvalidOperationError", "Purchase identity already exists."}));
}

TEST_F(LedgerTest, RecordPurchaseIntentRefusesBadIdsAndBadOffers)
{
    const StoreOffer good{.ProductId = "coins_small", .PriceUsd = "0.99", .Rewards = {{"1", 500}}};
    // The first three cases break the id, with a dot, with 65 characters or with none. The others
    // have a good id and break the offer, whose product id and rewards are checked before anything
    // is stored.
    const struct {
        const char* name;
        std::string id;
        StoreOffer offer;
        Raised raised;
    } cases[] = {
        {"id with a dot", "abc.def", good, Format("Invalid purchase identity.")},
        {"id too long", std::string(65, 'a'), good, Format("Invalid purchase identity.")},
        {"empty id", "", good, Format("Invalid purchase identity.")},
        {"blank product", "a1", StoreOffer{.ProductId = " ", .PriceUsd = "1", .Rewards = {{"1", 5}}},
            Format("Invalid identifier.")},
        {"no rewards", "a2", StoreOffer{.ProductId = "p", .PriceUsd = "1", .Rewards = {}},
            Format("Empty reward.")},
        {"unknown item", "a3", StoreOffer{.ProductId = "p", .PriceUsd = "1", .Rewards = {{"7", 5}}},
            Format("Unsupported reward item.")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(RaisedBy([&] { store.RecordPurchaseIntent(c.id, c.offer, 1, 1); }), c.raised);
    }
    EXPECT_TRUE(store.Snapshot()["purchaseIntents"].empty());
    // The empty list could also come from a write that was undone. The commit count shows that
    // there was none.
    EXPECT_EQ(files->commits, 0);
}

TEST_F(LedgerTest, EveryLedgerOperationIsRefusedWhileRecovering)
{
    // Prepared while the store still works. Without the recovery state the claim below would
    // succeed, so its refusal can have no other cause.
    store.PrepareReward("spin:1", ParseJson(R"({"1": 1})"), [](Json&) {});
    BreakStore();
    const StoreOffer offer{.ProductId = "p", .PriceUsd = "1", .Rewards = {{"1", 5}}};
    // Even the plain lookup is closed, so a caller cannot take a "not applied" answer from a store
    // in doubt and grant again.
    EXPECT_EQ(RaisedBy([&] { static_cast<void>(store.WasApplied("x")); }), kRecoveryRequired);
    EXPECT_EQ(RaisedBy([&] { store.GrantOnce("level:1", ParseJson(R"({"1": 1})")); }), kRecoveryRequired);
    EXPECT_EQ(RaisedBy([&] { store.PrepareReward("level:2", ParseJson(R"({"1": 1})"), [](Json&) {}); }),
        kRecoveryRequired);
    EXPECT_EQ(RaisedBy([&] { store.ClaimReward("spin:1"); }), kRecoveryRequired);
    EXPECT_EQ(RaisedBy([&] { store.ExchangeCoins(1, ParseJson(R"({"101": 1})")); }), kRecoveryRequired);
    EXPECT_EQ(RaisedBy([&] { store.RecordPurchaseIntent("a1", offer, 1, 1); }), kRecoveryRequired);
}

TEST_F(LedgerTest, LargeLedgersStayCorrect)
{
    // Many keys committed in one change, then looked up one by one: the first, the last and a
    // key that is only a prefix of another.
    store.Update(
        [](Json& working) {
            // Creates "level:0" to "level:19999", so "level:20000" is the first key not in the
            // ledger.
            for (int i = 0; i < 20000; ++i) {
                working["appliedTransactions"].push_back("level:" + std::to_string(i));
            }
        },
        true);
    EXPECT_TRUE(store.WasApplied("level:0"));
    EXPECT_TRUE(store.WasApplied("level:19999"));
    EXPECT_FALSE(store.WasApplied("level:20000"));
    // The start of every stored key, but not a key itself: the lookup must match whole texts.
    EXPECT_FALSE(store.WasApplied("level:"));
    EXPECT_FALSE(store.GrantOnce("level:123", ParseJson(R"({"1": 1})")));
    // A new key is still accepted and recorded after the large change, while the existing
    // "level:123" above is refused.
    EXPECT_TRUE(store.GrantOnce("level:20000", ParseJson(R"({"1": 1})")));
    // A duplicate key in one change is refused by the document's rules.
    EXPECT_EQ(RaisedBy([&] {
        // Update goes past the key check in GrantOnce. The repeated "level:5" is caught only when
        // the changed document is validated as a whole.
        store.Update([](Json& working) { working["appliedTransactions"].push_back("level:5"); }, true);
    }),
        Format("Duplicate transaction key."));
}

} // namespace
} // namespace TarvoIntegration
