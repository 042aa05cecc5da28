// Gift codes on a real account store: one request at a time, results accepted only for the
// request in flight, recorded before granted, granted once, and set aside when unattributed.

#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "CoordinatorTestSupport.h"
#include "profile/RedeemLedger.h"
#include "services/RedeemCoordinator.h"

namespace TarvoIntegration {
namespace {

using platform::Json;
using testing::Coins;
using testing::kOwner;
using testing::MemoryFiles;
using testing::MemoryStore;
using testing::ScriptedRedeemRuntime;

// Joins the text without escaping, so requestId and key must hold no quotes or backslashes, and
// rewards goes in raw as a JSON object, not a string. The default of {"1":200} pays 200 coins; the
// profile starts at 100, so one grant reads as 300 and a double grant would read as 500.
std::string Success(
    const std::string& requestId, const std::string& key, const std::string& rewards = R"({"1":200})")
{
    return R"({"requestId":")" + requestId
        + R"(","ok":true,"source":"redeem","authorityMode":"DIRECT_GAMECENTER",)" + R"("transactionKey":")"
        + key + R"(","rewardJson":)" + rewards + "}";
}

// The message field is written even when empty, and there is no transactionKey, so a failure names
// nothing that could be acknowledged. The arguments are not escaped here either.
std::string Failure(const std::string& requestId, const std::string& code, const std::string& message = "")
{
    return R"({"requestId":")" + requestId + R"(","ok":false,"errorCode":")" + code + R"(","message":")"
        + message + "\"}";
}

// Drives a real RedeemCoordinator over an in-memory store and a scripted sdk. The hooks read the
// fixture's members at call time, so a test changes ready, allowed, now or store in mid-run and
// the coordinator sees it at its next call.
class RedeemCoordinatorTest : public ::testing::Test {
protected:
    void SetUp() override { Make(); }

    // Replaces the coordinator but keeps files, sdk and the recorded lists. Loading store again
    // from the same files and then calling this imitates a restart: what was committed survives,
    // while the request in flight and the results already handled are forgotten.
    void Make()
    {
        RedeemCoordinator::Hooks hooks;
        hooks.ready = [this] { return ready; };
        // Hands out whatever store points to now. Assigning a new store during a request therefore
        // changes the account object under it, which one test below depends on.
        hooks.account = [this] { return store; };
        hooks.time = [this] { return now; };
        hooks.notify = [this](std::string_view message) { messages.emplace_back(message); };
        // The flag separates a grant made while the player waits for the answer (true) from one
        // made for a timed-out request, by Recover or for a result sent again (false).
        hooks.committed = [this](const AccountProfileStore*, std::int64_t gain, bool interactive) {
            gains.emplace_back(gain, interactive);
        };
        hooks.storageFailed = [this] { ++storageFailures; };
        hooks.diagnostic = [this](std::string_view text) { diagnostics.emplace_back(text); };
        // Throws before recording, so quarantined holds just the results that were written. A
        // result that could not be set aside must not be acknowledged, and quarantineFails lets a
        // test see that.
        hooks.quarantine = [this](std::string_view json) {
            if (quarantineFails) {
                throw platform::IoError("disk full");
            }
            quarantined.emplace_back(json);
        };
        hooks.checkpoint = [this] { ++checkpoints; };
        hooks.canRequest = [this] { return allowed; };
        // A fixed time, so a receipt does not depend on the clock of the machine. The tests that
        // write receipts straight through RedeemLedger pass the same number.
        hooks.utcNow = [] { return std::int64_t{638712000000000000}; };
        coordinator = std::make_unique<RedeemCoordinator>(sdk, hooks);
        coordinator->Subscribe([this] { ++changes; });
    }

    // Returns whether the request was accepted, not whether the code was redeemed. The outcome
    // arrives later in done, and a request that times out adds nothing there, even when its late
    // result is granted.
    bool Submit(const std::string& code)
    {
        return coordinator->Begin(code, [this](bool success) { done.push_back(success); });
    }

    // Takes a new snapshot at each call, so it shows the receipt as it is now and follows store
    // when a test replaces it.
    Json Receipt(const std::string& key) { return store->Snapshot()["redeemReceipts"][key]; }

    // Must stay above store: members are initialised in order of declaration, and store is built
    // from files. Keeping the files apart from the store lets a second store load what the first
    // one committed.
    std::shared_ptr<MemoryFiles> files = std::make_shared<MemoryFiles>();
    std::shared_ptr<AccountProfileStore> store = MemoryStore(files);
    // Shared by successive coordinators, so codes and finished keep growing across Make unless a
    // test clears them.
    std::shared_ptr<ScriptedRedeemRuntime> sdk = std::make_shared<ScriptedRedeemRuntime>();
    std::unique_ptr<RedeemCoordinator> coordinator;
    bool ready = true;
    bool allowed = true;
    bool quarantineFails = false;
    // Moves only when a test adds to it, so timeouts are reached without waiting.
    double now = 10.0;
    std::vector<std::string> messages;
    std::vector<std::pair<std::int64_t, bool>> gains;
    std::vector<std::string> diagnostics;
    std::vector<std::string> quarantined;
    std::vector<bool> done;
    int storageFailures = 0;
    int checkpoints = 0;
    int changes = 0;
};

// ErrorMessage is called without an instance, so these cases need no fixture, account or sdk.
TEST(RedeemErrorMessage, ReadsCodesAndServerWords)
{
    struct Case {
        std::string json;
        std::string message;
    };
    // The order of matching shows in the cases. Codes are case sensitive: redeem_busy gets the
    // general text. Words in the message ignore case and can outrank the code: EMPTY_INPUT with
    // "Code TOO LONG" is an invalid code, not an empty one. "already used" wins over "EXPIRED"
    // when both occur, and "usage limit reached" does not count as used although "You have reached
    // the limit" does. A code or message that is not a string falls back to the general text
    // without an error.
    const std::vector<Case> cases = {
        {R"({"errorCode":"REDEEM_BUSY"})", "Another gift code is being redeemed. Please try again later."},
        {R"({"errorCode":"redeem_busy"})", "Redeem failed. Please try again later"},
        {R"({"errorCode":"ACTIVITY_UNAVAILABLE"})", "This gift code event has ended"},
        {R"({"errorCode":"SDK_NOT_READY"})", "Online services are not ready. Please try again shortly."},
        {R"({"errorCode":"AUTH_NETWORK"})", "Network error. Please check your connection and try again"},
        {R"({"errorCode":"NETWORK_ERROR"})", "Network error. Please check your connection and try again"},
        {R"({"errorCode":"UNAUTHORIZED"})", "Your session has expired. Please sign in again."},
        {R"({"errorCode":"AUTH_TOKEN_EXPIRED"})", "Your session has expired. Please sign in again."},
        {R"({"errorCode":"TERMS_NOT_ACCEPTED"})",
            "Please accept the terms of service before redeeming a gift code."},
        {R"({"errorCode":"REDEEM_INVALID_CODE"})", "This gift code is not valid"},
        {R"({"errorCode":"AUTH_FAILED"})",
            "Gift code service is temporarily unavailable. Please try again later."},
        {R"({"errorCode":"AUTH_SERVER"})",
            "Gift code service is temporarily unavailable. Please try again later."},
        {R"({"errorCode":"EMPTY_INPUT","message":"Code TOO LONG"})", "This gift code is not valid"},
        {R"({"errorCode":"EMPTY_INPUT"})", "Enter a gift code first"},
        {R"({"errorCode":"SERVER_REJECTED","message":"You have reached the limit"})",
            "You have already used this gift code"},
        {R"({"errorCode":"SERVER_REJECTED","message":"already used, and EXPIRED"})",
            "You have already used this gift code"},
        {R"({"errorCode":"SERVER_REJECTED","message":"已达到该兑换码的使用上限"})",
            "You have already used this gift code"},
        {R"({"errorCode":"SERVER_REJECTED","message":"Code EXPIRED"})", "This gift code has expired"},
        {R"({"errorCode":"SERVER_REJECTED","message":"兑换码已过期"})", "This gift code has expired"},
        {R"({"errorCode":"SERVER_REJECTED","message":"event closed"})", "This gift code event has ended"},
        {R"({"errorCode":"SERVER_REJECTED","message":"活动已结束"})", "This gift code event has ended"},
        {R"({"errorCode":"SERVER_REJECTED","message":"Code not found"})", "This gift code is not valid"},
        {R"({"errorCode":"SERVER_REJECTED","message":"usage limit reached"})", "This gift code is not valid"},
        {R"({"errorCode":"SERVER_REJECTED","message":"兑换码无效"})", "This gift code is not valid"},
        {R"({"errorCode":"SERVER_REJECTED","message":"code cannot be empty"})", "Enter a gift code first"},
        {R"({"errorCode":"SERVER_REJECTED","message":"nope"})", "Redeem failed. Please try again later"},
        {R"({"errorCode":"SERVER_REJECTED","message":5})", "Redeem failed. Please try again later"},
        {R"({"errorCode":7})", "Redeem failed. Please try again later"},
        {R"({})", "Redeem failed. Please try again later"},
    };
    for (const Case& c : cases) {
        // One EXPECT serves the whole table, so the trace is what tells which JSON failed.
        SCOPED_TRACE(c.json);
        EXPECT_EQ(RedeemCoordinator::ErrorMessage(platform::ReadJson(c.json).value), c.message);
    }
}

TEST_F(RedeemCoordinatorTest, ChecksTheCodeBeforeAskingTheHost)
{
    EXPECT_FALSE(Submit("   "));
    // One character over the limit of 128. This and the blank code above are refused before the
    // sdk is called, so sdk->codes stays empty.
    EXPECT_FALSE(Submit(std::string(129, 'A')));
    EXPECT_EQ(messages, (std::vector<std::string>{"Enter a gift code first", "This gift code is not valid"}));
    EXPECT_TRUE(sdk->codes.empty());
    // Trimming comes before the length check: the raw text has 2 + 128 + 1 = 131 characters, yet
    // it is accepted and the sdk receives exactly 128.
    EXPECT_TRUE(Submit("  " + std::string(128, 'A') + "\t"));
    EXPECT_EQ(sdk->codes, std::vector<std::string>{std::string(128, 'A')});
    EXPECT_TRUE(coordinator->Busy());
    EXPECT_TRUE(coordinator->BlocksClose());
    EXPECT_FALSE(Submit("OTHER"));
    EXPECT_EQ(messages.back(), "Another gift code is being redeemed. Please try again later.");

    // The first coordinator still has its request in flight. It is disposed and replaced so that
    // the refusals below come from the conditions under test and not from being busy.
    coordinator->Dispose();
    ready = false;
    Make();
    EXPECT_FALSE(coordinator->CanSubmit());
    EXPECT_FALSE(Submit("WELCOME"));
    EXPECT_EQ(messages.back(), "Online services are not ready. Please try again shortly.");
    // Each condition is restored before the next is broken, so a false CanSubmit has a single
    // cause. At the end ready and allowed are both true, which leaves the changed sdk user as the
    // reason.
    ready = true;
    allowed = false;
    EXPECT_FALSE(coordinator->CanSubmit());
    allowed = true;
    sdk->user = "someone-else";
    EXPECT_FALSE(coordinator->CanSubmit());
}

TEST_F(RedeemCoordinatorTest, RecordsThenGrantsOnceAndTellsTheUsedCodeAgain)
{
    ASSERT_TRUE(Submit(" welcome "));
    // The code is trimmed but keeps its letter case, and the receipt's codeHash is computed from
    // this trimmed form together with the owner.
    EXPECT_EQ(sdk->codes.back(), "welcome");
    coordinator->Handle("RedeemResult", Success("r1", "redeem:1"));
    // 100 at the start plus the reward of 200. The receipt is already GRANTED when Handle returns,
    // so no later call is needed to finish the grant.
    EXPECT_EQ(Coins(*store), 300);
    EXPECT_EQ(Receipt("redeem:1")["state"], "GRANTED");
    EXPECT_EQ(Receipt("redeem:1")["codeHash"], RedeemCoordinator::CodeHash(kOwner, "welcome"));
    EXPECT_EQ(Receipt("redeem:1")["sessionId"], coordinator->Session());
    EXPECT_EQ(messages, std::vector<std::string>{"Redeemed successfully"});
    EXPECT_EQ(gains, (std::vector<std::pair<std::int64_t, bool>>{{200, true}}));
    EXPECT_EQ(done, std::vector<bool>{true});
    EXPECT_EQ(checkpoints, 1);
    EXPECT_FALSE(coordinator->Busy());

    // The same delivery again is handled once; a new request answered with the same key is
    // the code used a second time.
    coordinator->Handle("RedeemResult", Success("r1", "redeem:1"));
    ASSERT_TRUE(Submit("welcome"));
    // The second request is in flight now, but r1 was handled before, so this copy must not be
    // taken as its answer. If it were, the request would end here and r2 would arrive with nobody
    // waiting.
    coordinator->Handle("RedeemResult", Success("r1", "redeem:1"));
    EXPECT_TRUE(coordinator->Busy());
    // A request id not seen before, with a key whose receipt was recorded for this same code. The
    // request ends as a failure and nothing is set aside, because the reward is already accounted
    // for.
    coordinator->Handle("RedeemResult", Success("r2", "redeem:1"));
    EXPECT_EQ(Coins(*store), 300);
    EXPECT_EQ(messages.back(), "You have already used this gift code");
    EXPECT_EQ(done, (std::vector<bool>{true, false}));
    EXPECT_TRUE(quarantined.empty());
    // The code itself is kept nowhere in the profile.
    EXPECT_EQ(store->BuildSnapshot().find("welcome"), std::string::npos);
}

TEST_F(RedeemCoordinatorTest, SetsAsideWhatNobodyAskedForAndIgnoresStrayFailures)
{
    // No request is in flight and the profile holds no receipt for this key, so the result cannot
    // be attributed. It is set aside rather than granted.
    coordinator->Handle("RedeemResult", Success("r1", "redeem:1"));
    coordinator->Handle("RedeemResult", Failure("r2", "SERVER_REJECTED", "expired"));
    coordinator->Handle("RedeemResult", R"({"ok":true,"source":"redeem"})");
    coordinator->Handle("RedeemResult", R"({"requestId":5,"ok":true})");
    coordinator->Handle("RedeemResult", "not json");
    coordinator->Handle("RedeemStateChanged", Success("r3", "redeem:3"));
    // The three are r1, the success without a request id and the one whose id is a number. The
    // failure, the unreadable text and the event of another name are not set aside.
    EXPECT_EQ(quarantined.size(), 3U);
    EXPECT_EQ(Coins(*store), 100);
    EXPECT_TRUE(messages.empty());
    // Three unconfirmed successes, then the text that is not JSON. The failure and the other event
    // leave no diagnostic, so a stray failure passes silently.
    EXPECT_EQ(diagnostics,
        (std::vector<std::string>{"redeem_source_unconfirmed", "redeem_source_unconfirmed",
            "redeem_source_unconfirmed", "redeem_result_malformed"}));

    // A success for a request of another store object (the account was opened again) is set
    // aside too, and the request stays in flight.
    ASSERT_TRUE(Submit("BOOST3"));
    // Same files but another object. The request belongs to the store it was begun on, so its
    // success must not be granted to this one.
    store = MemoryStore(files);
    coordinator->Handle("RedeemResult", Success("r4", "redeem:4"));
    EXPECT_EQ(quarantined.size(), 4U);
    EXPECT_TRUE(coordinator->Busy());
}

TEST_F(RedeemCoordinatorTest, TellsServerErrorsAndRefusesUntrustedSuccesses)
{
    ASSERT_TRUE(Submit("OLDGIFT"));
    coordinator->Handle("RedeemResult", Failure("r1", "SERVER_REJECTED", "gift code expired"));
    EXPECT_EQ(messages, std::vector<std::string>{"This gift code has expired"});
    EXPECT_EQ(done, std::vector<bool>{false});

    ASSERT_TRUE(Submit("FORGED"));
    // The request id is new and a request is waiting, but the key does not begin with "redeem:".
    // The result is refused before a receipt is stored, and the request ends so that the player
    // can try another code.
    coordinator->Handle("RedeemResult", Success("r2", "iap:1"));
    EXPECT_EQ(messages.back(), "Redeem failed. Reward is invalid");
    EXPECT_EQ(quarantined.size(), 1U);
    // The prefix tells which step failed: redeem_receipt for taking the result in, redeem_delivery
    // for granting a receipt already stored. The text after the colon is the kind of error.
    EXPECT_EQ(diagnostics.front(), "redeem_receipt:FormatError");
    EXPECT_FALSE(coordinator->Busy());
    EXPECT_EQ(Coins(*store), 100);

    // A reward with no usable item is received but cannot be granted; it stays received.
    ASSERT_TRUE(Submit("EMPTY"));
    coordinator->Handle("RedeemResult", Success("r3", "redeem:3", R"({"999":5})"));
    EXPECT_EQ(Receipt("redeem:3")["state"], "RECEIVED");
    EXPECT_EQ(messages.back(), "Redeem failed. Reward is invalid");
    EXPECT_EQ(diagnostics.back(), "redeem_delivery:FormatError");
}

TEST_F(RedeemCoordinatorTest, AnAnswerToAnEarlierCodeLeavesTheRequestWaiting)
{
    ASSERT_TRUE(Submit("WELCOME"));
    coordinator->Handle("RedeemResult", Success("r1", "redeem:1"));
    ASSERT_TRUE(Submit("BOOST3"));
    // The id r0 is new, but redeem:1 is already recorded for WELCOME while BOOST3 is in flight.
    // Ending the request here would tell the player that BOOST3 was used and leave its real
    // answer, r2, without a request.
    coordinator->Handle("RedeemResult", Success("r0", "redeem:1"));
    EXPECT_EQ(diagnostics.back(), "redeem_prior_request_result_ignored");
    EXPECT_TRUE(coordinator->BlocksClose());
    coordinator->Handle("RedeemResult", Success("r2", "redeem:2", R"({"101":1})"));
    // Item 101 raises the Hint counter from 1 to 2, which shows that r2 was granted to the request
    // still waiting.
    EXPECT_EQ(testing::Counter(store->Snapshot(), "Hint"), 2);
    EXPECT_EQ(messages, (std::vector<std::string>{"Redeemed successfully", "Redeemed successfully"}));
}

TEST_F(RedeemCoordinatorTest, ATimedOutRequestBlocksNewCodesUntilItsLateResult)
{
    ASSERT_TRUE(Submit("WELCOME"));
    // The limit is 60: at 59.9 the request still blocks closing, and the next 0.1 reaches it.
    now += 59.9;
    coordinator->Tick();
    EXPECT_TRUE(coordinator->BlocksClose());
    now += 0.1;
    coordinator->Tick();
    // A second Tick after the timeout must not show the message again; the check below expects it
    // once.
    coordinator->Tick();
    EXPECT_EQ(messages, std::vector<std::string>{"Redeem failed. Please try again later"});
    // A timed-out request no longer blocks closing but still counts as busy. Accepting another
    // code now would make it unclear which of the two a late result answers.
    EXPECT_TRUE(coordinator->Busy());
    EXPECT_FALSE(coordinator->BlocksClose());
    EXPECT_FALSE(Submit("BOOST3"));
    EXPECT_EQ(messages.back(), "Another gift code is being redeemed. Please try again later.");

    coordinator->Handle("RedeemResult", Success("r1", "redeem:1"));
    EXPECT_EQ(Coins(*store), 300);
    // Still the timeout message and the refusal of BOOST3. The late grant shows no message and
    // does not reach the callback, and its gain is marked as not interactive.
    EXPECT_EQ(messages.size(), 2U);
    EXPECT_EQ(gains, (std::vector<std::pair<std::int64_t, bool>>{{200, false}}));
    EXPECT_TRUE(done.empty());
    EXPECT_FALSE(coordinator->Busy());

    // A submission the host may not have taken times out at once.
    sdk->throws = true;
    // Begin returns true although the sdk threw, since the code may have been taken before the
    // exception. The request stays busy so that a result can still be matched to it.
    EXPECT_TRUE(Submit("BOOST3"));
    EXPECT_EQ(diagnostics.back(), "redeem_submission_uncertain");
    EXPECT_FALSE(coordinator->BlocksClose());
    EXPECT_TRUE(coordinator->Busy());
}

TEST_F(RedeemCoordinatorTest, RecoverGrantsWhatARestartLeftReceived)
{
    ASSERT_TRUE(Submit("WELCOME"));
    const Json result = platform::ReadJson(Success("r1", "redeem:1")).value;
    // The process dies after the receipt was stored and before the grant.
    RedeemLedger::Receive(*store, result, coordinator->Session(),
        RedeemCoordinator::CodeHash(kOwner, "WELCOME"), 638712000000000000);
    store = MemoryStore(files);
    Make();
    // A stored receipt pays nothing by itself; the coins come with the grant that Recover makes.
    EXPECT_EQ(Coins(*store), 100);
    coordinator->Recover();
    EXPECT_EQ(Coins(*store), 300);
    EXPECT_EQ(gains, (std::vector<std::pair<std::int64_t, bool>>{{200, false}}));
    // The receipt is GRANTED after the first call, so a second one finds nothing left to pay.
    // Recover can therefore be repeated.
    coordinator->Recover();
    EXPECT_EQ(Coins(*store), 300);

    // The host delivering the same result again in the new process changes nothing, and is not
    // taken for the answer to the code now in flight (that has a request id of its own): it is
    // acknowledged and the request waits. Its answer, with the same key, is the code used again.
    ASSERT_TRUE(Submit("WELCOME"));
    coordinator->Handle("RedeemResult", Success("r1", "redeem:1"));
    EXPECT_EQ(Coins(*store), 300);
    EXPECT_TRUE(coordinator->BlocksClose());
    EXPECT_TRUE(messages.empty());
    EXPECT_EQ(sdk->finished, std::vector<std::string>{"redeem:1"});
    coordinator->Handle("RedeemResult", Success("r2", "redeem:1"));
    EXPECT_EQ(Coins(*store), 300);
    EXPECT_EQ(messages.back(), "You have already used this gift code");
    EXPECT_FALSE(coordinator->Busy());
}

// The host sends an accepted result until the game acknowledges it. Here a restarted game (no
// request in flight) gets one again: a receipt it holds is granted once and acknowledged, anything
// else is set aside, and only a result the host could have sent is acknowledged, once it is set
// aside for good.
TEST_F(RedeemCoordinatorTest, AResultSentAgainIsGrantedOnceOrSetAsideThenAcknowledged)
{
    // What the profile holds before the restart: no receipt, a receipt not yet paid, or one
    // already paid.
    enum class Prior { None, Received, Granted };
    const std::string sent = Success("r1", "redeem:1");
    // The fields after result, apart from quarantineFails, are what is expected after the first
    // delivery. acknowledged lists the keys reported to the sdk as finished.
    struct Case {
        const char* name;
        Prior prior;
        std::string result;
        bool quarantineFails;
        std::int64_t coins;
        std::size_t quarantined;
        std::vector<std::string> acknowledged;
    };
    // A held key is not enough to be granted: r9 asks for 5000 coins under redeem:1, so it is set
    // aside and the balance stays at 300. It is still acknowledged, like an unknown result once it
    // is written. A failed quarantine write, an authority of CLIENT_SIDE, a foreign key or an
    // absent request id brings no acknowledgement. Malformed text and failures are neither set
    // aside nor acknowledged.
    const std::vector<Case> cases = {
        {"held, only received", Prior::Received, sent, false, 300, 0, {"redeem:1"}},
        {"held, granted", Prior::Granted, sent, false, 300, 0, {"redeem:1"}},
        {"unknown", Prior::None, sent, false, 100, 1, {"redeem:1"}},
        {"unknown, quarantine not written", Prior::None, sent, true, 100, 0, {}},
        {"another result under a held key", Prior::Granted, Success("r9", "redeem:1", R"({"1":5000})"), false,
            300, 1, {"redeem:1"}},
        {"untrusted authority", Prior::None,
            R"({"requestId":"r1","ok":true,"source":"redeem","authorityMode":"CLIENT_SIDE",)"
            R"("transactionKey":"redeem:1","rewardJson":{"1":200}})",
            false, 100, 1, {}},
        {"not a redemption key", Prior::None, Success("r1", "iap:1"), false, 100, 1, {}},
        {"no request id", Prior::None,
            R"({"ok":true,"source":"redeem","authorityMode":"DIRECT_GAMECENTER",)"
            R"("transactionKey":"redeem:1","rewardJson":{"1":200}})",
            false, 100, 1, {}},
        {"malformed", Prior::None, R"({"requestId":"r1","ok":true} x)", false, 100, 0, {}},
        {"a failure", Prior::None, Failure("r1", "SERVER_REJECTED", "expired"), false, 100, 0, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // New files for each case, or a receipt from the case before would still be held.
        files = std::make_shared<MemoryFiles>();
        store = MemoryStore(files);
        if (c.prior != Prior::None) {
            ASSERT_TRUE(RedeemLedger::Receive(*store, platform::ReadJson(sent).value,
                "00000000000000000000000000000001", RedeemCoordinator::CodeHash(kOwner, "WELCOME"),
                638712000000000000));
            if (c.prior == Prior::Granted) {
                // Pays the 200 coins before the coordinator exists. A Granted case therefore
                // expects 300 coins but no entry in gains.
                ASSERT_TRUE(RedeemLedger::Apply(*store, "redeem:1"));
            }
        }
        // The game starts again on that profile.
        store = MemoryStore(files);
        quarantineFails = c.quarantineFails;
        // These members outlive a case, so leftovers would be counted again. messages is not
        // cleared, because no case may produce one.
        quarantined.clear();
        gains.clear();
        sdk->finished.clear();
        Make();
        coordinator->Handle("RedeemResult", c.result);
        EXPECT_EQ(Coins(*store), c.coins);
        EXPECT_EQ(quarantined.size(), c.quarantined);
        EXPECT_EQ(sdk->finished, c.acknowledged);
        if (c.prior == Prior::Received) {
            EXPECT_EQ(Receipt("redeem:1")["state"], "GRANTED");
            EXPECT_EQ(gains, (std::vector<std::pair<std::int64_t, bool>>{{200, false}}));
        } else {
            EXPECT_TRUE(gains.empty());
        }
        EXPECT_TRUE(messages.empty());
        EXPECT_FALSE(coordinator->Busy());

        // Its acknowledgement was lost and the host sends it once more: nothing more is granted,
        // and the acknowledgement goes out again.
        coordinator->Handle("RedeemResult", c.result);
        EXPECT_EQ(Coins(*store), c.coins);
        // The sdk's list is not cleared between the deliveries, so it must hold the keys twice:
        // {"redeem:1"} becomes {"redeem:1", "redeem:1"}, and an empty list stays empty.
        std::vector<std::string> twice = c.acknowledged;
        twice.insert(twice.end(), c.acknowledged.begin(), c.acknowledged.end());
        EXPECT_EQ(sdk->finished, twice);
    }
}

TEST_F(RedeemCoordinatorTest, TheRequestInFlightIsAcknowledgedOnceItsReceiptIsStored)
{
    // A failure is nothing the host keeps: never acknowledged.
    ASSERT_TRUE(Submit("OLDGIFT"));
    coordinator->Handle("RedeemResult", Failure("r0", "SERVER_REJECTED", "expired"));
    EXPECT_TRUE(sdk->finished.empty());

    ASSERT_TRUE(Submit("WELCOME"));
    coordinator->Handle("RedeemResult", Success("r1", "redeem:1"));
    EXPECT_EQ(sdk->finished, std::vector<std::string>{"redeem:1"});
    // The request is over, but the host may have missed the first acknowledgement. The repeated
    // result is acknowledged again without a second grant.
    coordinator->Handle("RedeemResult", Success("r1", "redeem:1"));
    EXPECT_EQ(sdk->finished, (std::vector<std::string>{"redeem:1", "redeem:1"}));

    // An earlier code's answer while the next waits: held already, so acknowledged; the request
    // still waits for its own.
    ASSERT_TRUE(Submit("BOOST3"));
    coordinator->Handle("RedeemResult", Success("r5", "redeem:1"));
    EXPECT_TRUE(coordinator->BlocksClose());
    // The count so far: r1, its repeat and r5. The answer r2 makes four, and the two results after
    // it must leave it at four.
    EXPECT_EQ(sdk->finished.size(), 3U);
    coordinator->Handle("RedeemResult", Success("r2", "redeem:2", R"({"101":1})"));
    EXPECT_EQ(sdk->finished.back(), "redeem:2");
    EXPECT_FALSE(coordinator->Busy());

    // A refused success in flight is set aside but not acknowledged.
    ASSERT_TRUE(Submit("FORGED"));
    coordinator->Handle("RedeemResult", Success("r3", "iap:3"));
    EXPECT_EQ(quarantined.size(), 1U);
    EXPECT_EQ(sdk->finished.size(), 4U);

    // A receipt that could not be stored is not acknowledged: the host sends it again later.
    ASSERT_TRUE(Submit("LUCKY10"));
    // Set after the code was accepted, so what fails is storing the receipt. The grant comes after
    // that step, so the coins stay at 300: 100 plus 200 from WELCOME, as BOOST3 paid a hint.
    files->failCommit = true;
    coordinator->Handle("RedeemResult", Success("r4", "redeem:4"));
    EXPECT_EQ(storageFailures, 1);
    EXPECT_EQ(sdk->finished.size(), 4U);
    EXPECT_EQ(Coins(*store), 300);
}

TEST_F(RedeemCoordinatorTest, AStorageFailureKeepsTheResultForRecovery)
{
    ASSERT_TRUE(Submit("WELCOME"));
    files->failCommit = true;
    const std::string result = Success("r1", "redeem:1");
    coordinator->Handle("RedeemResult", result);
    EXPECT_EQ(storageFailures, 1);
    // The result is kept as the exact text received, so nothing is lost before it can be stored.
    // It is not set aside, because it does answer the request and is merely waiting for storage.
    EXPECT_EQ(coordinator->UnpersistedResult(), result);
    EXPECT_TRUE(quarantined.empty());
    EXPECT_EQ(messages.back(), "Reward delivery is pending. Please retry after signing in.");
    // The callback still gets false, so the caller is not left waiting while delivery is pending.
    EXPECT_EQ(done, std::vector<bool>{false});
}

TEST_F(RedeemCoordinatorTest, DisposedIgnoresEverything)
{
    ASSERT_TRUE(Submit("WELCOME"));
    // Taken after Submit, whose own notifications should not count. The comparison below covers
    // both Dispose and the ignored result: neither may call the subscriber.
    const int before = changes;
    coordinator->Dispose();
    coordinator->Handle("RedeemResult", Success("r1", "redeem:1"));
    EXPECT_EQ(Coins(*store), 100);
    EXPECT_FALSE(coordinator->CanSubmit());
    EXPECT_EQ(changes, before);
    // Disposing drops the waiting callback instead of reporting a failure to it.
    EXPECT_TRUE(done.empty());
}

} // namespace
} // namespace TarvoIntegration
