// Gift-code results: received as soon as they arrive, granted once in a later change.

#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "ProfileTestSupport.h"
#include "StoreTestSupport.h"
#include "platform/Errors.h"
#include "profile/AccountProfileStore.h"
#include "profile/RedeemLedger.h"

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

// Runs gift-code results through a profile store kept on in-memory files. Receive writes an
// arriving result into a receipt in the state RECEIVED and leaves the counters alone; Apply later
// grants the reward, records the key as applied and moves the receipt to GRANTED. Apply depends on
// the receipt, so Receive has to come first. The tests compare snapshots and the commit count of
// the shared files to tell a write from a call that changed nothing.
constexpr std::int64_t kNow = 638712345678901234;

// The default reward is 100 of item "1", which ends up in the Coin counter. It is an object here,
// so it is stored as an object inside the payload.
Json Result(const std::string& key = "redeem:WELCOME", const Json& reward = ParseJson(R"({"1": 100})"))
{
    Json result
        = ParseJson(R"({"ok":true,"source":"redeem","authorityMode":"DIRECT_GAMECENTER","campaign":"x"})");
    // These members are added after the parsed ones, and the expected receipt text lists them in
    // that order.
    result["transactionKey"] = key;
    result["rewardJson"] = reward;
    return result;
}

// A trusted result whose extra member nests so that the result is depth levels deep in all.
Json DeepResult(std::size_t depth, const std::string& key = "redeem:WELCOME")
{
    // The result object is level 1 and this empty array is level 2, so the loop adds depth - 2
    // wraps. For 61 that is 59 wraps around the first array, 60 array levels, and 61 with the
    // object.
    Json nested = Json::array();
    for (std::size_t level = 2; level < depth; ++level) {
        nested = Json::array({nested});
    }
    Json result = Result(key);
    result["campaign"] = nested;
    return result;
}

// GoogleTest builds a new fixture for each test, so every test starts with an untouched profile of
// 100 coins and a commit count of zero.
class RedeemLedgerTest : public ::testing::Test {
protected:
    // Fixes the session, code hash and time so that only the result varies. True means that a new
    // receipt was stored, false that there was nothing to do.
    bool Receive(const Json& result)
    {
        return RedeemLedger::Receive(store, result, "session-1", "hash-1", kNow);
    }

    // Must stay above the store: members are initialised in the order of declaration, and the
    // store's initialiser uses these files.
    std::shared_ptr<MemoryFiles> files = std::make_shared<MemoryFiles>();
    AccountProfileStore store{kDirectory, kOwner, MemoryStorageOn(files)};
};

TEST_F(RedeemLedgerTest, ReceiveStoresTheResultAsItArrived)
{
    EXPECT_TRUE(Receive(Result()));
    const Json document = store.Snapshot();
    // Compared as text so that the order of the members counts too. The ticks are written as a
    // string, since a number of this size is beyond what a double holds exactly. "rewards" stays
    // empty until the grant.
    EXPECT_EQ(platform::WriteCompact(document["redeemReceipts"]),
        R"({"redeem:WELCOME":{"ownerId":"player-1","sessionId":"session-1","codeHash":"hash-1",)"
        R"("receivedAtUtcTicks":"638712345678901234","payload":{"ok":true,"source":"redeem",)"
        R"("authorityMode":"DIRECT_GAMECENTER","campaign":"x","transactionKey":"redeem:WELCOME",)"
        R"("rewardJson":{"1":100}},"state":"RECEIVED","rewards":{}}})");
    // Receiving alone neither records the key nor pays out: the coins are still at the starting
    // 100.
    EXPECT_FALSE(store.WasApplied("redeem:WELCOME"));
    EXPECT_EQ(Counter(document, "Coin"), 100);
    EXPECT_TRUE(document["hasProgress"].get<bool>());

    // The same result again, before and after the grant: nothing to do.
    EXPECT_FALSE(Receive(Result()));
    EXPECT_TRUE(RedeemLedger::Apply(store, "redeem:WELCOME"));
    EXPECT_FALSE(Receive(Result()));
    // One commit for the first Receive and one for Apply. The two repeated calls wrote nothing.
    EXPECT_EQ(files->commits, 2);
}

TEST_F(RedeemLedgerTest, ApplyGrantsOnce)
{
    Receive(Result());
    EXPECT_TRUE(RedeemLedger::Apply(store, "redeem:WELCOME"));
    const Json document = store.Snapshot();
    // The starting 100 plus the 100 from the receipt's payload.
    EXPECT_EQ(Counter(document, "Coin"), 200);
    EXPECT_EQ(document["redeemReceipts"]["redeem:WELCOME"]["state"], "GRANTED");
    // The grant also writes what was given into the receipt, where an empty object stood before.
    EXPECT_EQ(document["redeemReceipts"]["redeem:WELCOME"]["rewards"], ParseJson(R"({"1": 100})"));
    EXPECT_TRUE(store.WasApplied("redeem:WELCOME"));

    // A second Apply reports false instead of raising, and the whole document stays equal, so a
    // caller may repeat it.
    EXPECT_FALSE(RedeemLedger::Apply(store, "redeem:WELCOME"));
    EXPECT_EQ(store.Snapshot(), document);
}

TEST_F(RedeemLedgerTest, ADifferentRewardUnderTheSameKeyConflictsUntilGranted)
{
    Receive(Result());
    // While the receipt is still RECEIVED, a result under its key must bring the same reward. Both
    // another amount and no reward at all count as a conflict.
    const Json other = Result("redeem:WELCOME", ParseJson(R"({"1": 5000})"));
    EXPECT_EQ(RaisedBy([&] { Receive(other); }), Format("Conflicting redemption reward."));
    Json withoutReward = Result();
    withoutReward.erase("rewardJson");
    EXPECT_EQ(RaisedBy([&] { Receive(withoutReward); }), Format("Conflicting redemption reward."));

    RedeemLedger::Apply(store, "redeem:WELCOME");
    const Json granted = store.Snapshot();
    // Once the receipt is GRANTED, the same conflicting result is just a repeat: it gives false
    // and the stored reward is kept.
    EXPECT_FALSE(Receive(other));
    EXPECT_EQ(store.Snapshot(), granted);
}

TEST_F(RedeemLedgerTest, AResultWithoutUsableItemsStaysReceived)
{
    std::vector<std::string> warnings;
    // Receive takes the unknown item "999" without complaint, because the reward is only turned
    // into items by Apply.
    Receive(Result("redeem:ODD", ParseJson(R"({"999": 5})")));
    const Json before = store.Snapshot();
    EXPECT_EQ(RaisedBy([&] {
        // The code arrives as a string_view, so it is copied into an owned string that can be
        // compared after the call.
        RedeemLedger::Apply(store, "redeem:ODD", [&](std::string_view code) { warnings.emplace_back(code); });
    }),
        Format("Empty reward."));
    EXPECT_EQ(warnings, std::vector<std::string>{"bonus_item_skipped"});
    // Skipping the only item leaves nothing to grant, so Apply raises before it changes anything
    // and the receipt waits in its old state.
    EXPECT_EQ(store.Snapshot(), before);
    EXPECT_EQ(before["redeemReceipts"]["redeem:ODD"]["state"], "RECEIVED");
}

TEST_F(RedeemLedgerTest, UntrustedOrMalformedResultsAreNotStored)
{
    Json notOk = Result();
    notOk["ok"] = false;
    Json okText = Result();
    okText["ok"] = "true";
    Json otherSource = Result();
    otherSource["source"] = "purchase";
    Json otherAuthority = Result();
    otherAuthority["authorityMode"] = "CLIENT";
    // With the three levels that the document puts around it, this would be 65 deep, one more than
    // the reader accepts.
    const Json tooDeep = DeepResult(62);
    // Session and code hash are part of each case because Receive checks them as identifiers too:
    // a single space fails just like an empty text.
    const struct {
        const char* name;
        Json result;
        std::string session;
        std::string codeHash;
        Raised raised;
    } cases[] = {
        {"ok false", notOk, "s", "h", Format("Untrusted redemption result.")},
        {"ok as text", okText, "s", "h", Format("Untrusted redemption result.")},
        {"other source", otherSource, "s", "h", Format("Untrusted redemption result.")},
        {"other authority", otherAuthority, "s", "h", Format("Untrusted redemption result.")},
        {"key without prefix", Result("gift:1"), "s", "h", Format("Invalid redemption key.")},
        {"blank session", Result(), " ", "h", Format("Invalid identifier.")},
        {"blank code hash", Result(), "s", "", Format("Invalid identifier.")},
        {"nested 62 deep", tooDeep, "s", "h", Format("Redemption result nests too deeply.")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(
            RaisedBy([&] { RedeemLedger::Receive(store, c.result, c.session, c.codeHash, kNow); }), c.raised);
    }
    // None of the refused results reached the files, not even as a receipt to be sorted out later.
    EXPECT_EQ(files->commits, 0);
}

TEST_F(RedeemLedgerTest, TheDeepestStoredResultReadsBackOnTheNextStart)
{
    // 61 levels in the result plus the three around it: exactly the reader's limit.
    const Json deepest = DeepResult(61);
    ASSERT_EQ(platform::JsonDepth(deepest), 61U);
    EXPECT_TRUE(Receive(deepest));
    // A second store on the same files has to parse the written text again, as a restart would.
    const AccountProfileStore reopened(kDirectory, kOwner, MemoryStorageOn(files));
    EXPECT_FALSE(reopened.RequiresRecovery());
    // The three outer levels are the document, "redeemReceipts" and the receipt itself. 61 + 3 =
    // 64, which equals kJsonMaxDepth.
    EXPECT_EQ(platform::JsonDepth(reopened.Snapshot()), platform::kJsonMaxDepth);

    // One level more is refused before anything is stored.
    const int commits = files->commits;
    // A new key is used so that the refusal comes from the depth and not from a conflict with the
    // receipt stored above.
    EXPECT_EQ(RaisedBy([&] { Receive(DeepResult(62, "redeem:DEEPER")); }),
        Format("Redemption result nests too deeply."));
    EXPECT_EQ(files->commits, commits);
}

TEST_F(RedeemLedgerTest, ApplyOfAnUnknownKeyIsRefused)
{
    // Without a receipt under the key, the lookup fails the object check. Apply raises here,
    // whereas for a key already granted it returns false.
    EXPECT_EQ(RaisedBy([&] { RedeemLedger::Apply(store, "redeem:NONE"); }), Format("Object required."));
    EXPECT_EQ(files->commits, 0);
}

TEST_F(RedeemLedgerTest, RecoveringStoreRefusesBothSteps)
{
    // Stored while the files still work, so that the Apply at the end has a valid receipt and can
    // only fail because of the recovery state.
    Receive(Result());
    files->failCommit = true;
    EXPECT_THROW(Receive(Result("redeem:OTHER")), platform::IoError);
    // The files work again from here on. The later refusals therefore come from the store itself,
    // which stays closed after a failed commit.
    files->failCommit = false;
    const Raised recovery{"InvalidOperationError", "Profile recovery is required."};
    EXPECT_EQ(RaisedBy([&] { Receive(Result("redeem:THIRD")); }), recovery);
    EXPECT_EQ(RaisedBy([&] { RedeemLedger::Apply(store, "redeem:WELCOME"); }), recovery);
}

} // namespace
} // namespace TarvoIntegration
