// LocalHost's store side on an in-memory state folder: purchases stored before their events go
// out, delivered until acknowledged, gift codes with their limits, and the state across restarts.

#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/Errors.h"
#include "platform/Json.h"
#include "services/host/LocalHostFiles.h"
#include "services/host/LocalHostStore.h"

namespace tarvo {
namespace {

using platform::Json;

// The second product has both "rewards" and "bonus"; the purchase test below shows which of the
// two is delivered for it.
constexpr const char* kCatalog
    = R"({"httpStatus":200,"code":0,"data":{"revision":1,"iap":[{"productId":"coins_500","priceUsd":"4.99","rewards":{"1":500}},)"
      R"({"productId":"bonus_pack","priceUsd":"1.99","rewards":{"1":50},"bonus":{"101":2}}]}})";
// One code for each rule: WELCOME once per account, Boost3 three times and in mixed case, OLDGIFT
// expired, ENDED closed, and TWO limited to 2 uses in total although each account may have 5.
constexpr const char* kCodes
    = R"({"codes":[{"code":"WELCOME","rewards":{"1":200},"perAccount":1},)"
      R"({"code":"Boost3","rewards":{"101":1},"perAccount":3},)"
      R"({"code":"OLDGIFT","rewards":{"1":1},"perAccount":1,"expiresAtUtc":"2020-01-01T00:00:00Z"},)"
      R"({"code":"ENDED","rewards":{"1":1},"perAccount":1,"state":"closed"},)"
      R"({"code":"TWO","rewards":{"1":1},"perAccount":5,"total":2}]})";

// The host's surroundings: a state folder in memory that outlives each store (a restart), a
// channel that runs posted work when the test says, and the events the game was sent.
struct Host {
    // Stored values by relative path. They belong to this struct and not to the store, which is
    // what lets a second Make act as a restart.
    std::map<std::string, Json> files;
    std::deque<std::function<void()>> posted;
    std::vector<std::pair<std::string, Json>> events;
    std::optional<std::string> account = std::string("a");
    // No test moves this clock, so the redelivery seen below comes from the number of polls that
    // are run.
    std::int64_t now = 638712000000000000;
    // The text of each write, including values overwritten later, so a test can search everything
    // that was ever stored.
    std::vector<std::string> written;
    // Called as each event goes out, to look at what was stored by then.
    std::function<void(const std::string& name, const Json& payload)> onEmit;

    // Builds and starts a store on these surroundings. The callbacks keep a pointer to this Host,
    // so it must outlive the store and must not be copied or moved meanwhile.
    std::shared_ptr<LocalHostStore> Make(LocalHostStoreOptions options = {})
    {
        StoreIo io;
        io.emit = [this](const std::string& name, const std::string& payload) {
            // The event is recorded before the hook is called, so the hook sees itself as the last
            // entry.
            events.emplace_back(name, platform::ReadJson(payload).value);
            if (onEmit) {
                onEmit(name, events.back().second);
            }
        };
        // The delay is ignored: posted work waits for Run, however long the store asked for.
        io.post = [this](std::function<void()> task, int) { posted.push_back(std::move(task)); };
        io.account = [this] { return account; };
        io.read = [this](const std::string& relative) -> std::optional<Json> {
            const auto found = files.find(relative);
            return found == files.end() ? std::nullopt : std::optional<Json>(found->second);
        };
        io.write = [this](const std::string& relative, const Json& value) {
            files[relative] = value;
            written.push_back(platform::WriteCompact(value));
        };
        io.utcNow = [this] { return now; };
        io.readFile = [](const std::string& path) -> std::string {
            if (path == "catalog") {
                return kCatalog;
            }
            if (path == "codes") {
                return kCodes;
            }
            throw platform::IoError("no file");
        };
        // Set after the caller's options are taken, so paths given by a test are replaced by the
        // two names readFile knows.
        options.catalogPath = "catalog";
        options.giftCodesPath = "codes";
        auto store = std::make_shared<LocalHostStore>(options, io);
        store->Start();
        return store;
    }

    // Runs what is posted now (not what that work posts again).
    void Run()
    {
        std::deque<std::function<void()>> due;
        // Taking the queue out first means work posted by a task waits for the next Run. A poll
        // that posts itself again would otherwise never let the loop end, and adding to the deque
        // while walking it would break the iteration.
        due.swap(posted);
        for (auto& task : due) {
            task();
        }
    }

    [[nodiscard]] std::vector<std::string> Names() const
    {
        std::vector<std::string> names;
        for (const auto& [name, payload] : events) {
            names.push_back(name);
        }
        return names;
    }
};

TEST(LocalHostStore, ApprovedPurchaseIsVerifiedDeliveredUntilAcknowledged)
{
    Host host;
    auto store = host.Make();
    ASSERT_TRUE(store->StartConsumablePurchase("bonus_pack", "c1"));
    EXPECT_EQ(host.Names(), std::vector<std::string>{"PurchaseStarted"});
    // The start was stored before its event went out.
    EXPECT_FALSE(host.written.empty());
    host.Run();
    ASSERT_EQ(host.Names().back(), "PurchaseVerified");
    const Json verified = host.events.back().second;
    EXPECT_EQ(verified["source"], "purchase");
    EXPECT_EQ(verified["authorityMode"], "DIRECT_GAMECENTER");
    EXPECT_EQ(verified["clientPurchaseId"], "c1");
    EXPECT_EQ(verified["productId"], "bonus_pack");
    // For a product with a bonus the delivery holds only the bonus, 2 of "101", and not the 50 of
    // "1" from its rewards.
    EXPECT_EQ(verified["rewardJson"], Json::parse(R"({"101":2})"));
    const std::string key = verified["transactionKey"].get<std::string>();
    EXPECT_TRUE(key.starts_with("tx-"));

    // Not acknowledged: delivered again on the poll after the redelivery time, and again to a new
    // host process that opens the same folder.
    store->FinishPurchase(key, false);
    host.events.clear();
    // 21 polls are enough for exactly one redelivery; the events were cleared, so the list shows
    // that one alone.
    for (int i = 0; i < 21; ++i) {
        host.Run();
    }
    EXPECT_EQ(host.Names(), std::vector<std::string>{"PurchaseVerified"});
    store->Stop();
    host.events.clear();
    // The stopped store's work is still queued and has to go, so that only the new store can send
    // the events checked next.
    host.posted.clear();
    store = host.Make();
    host.Run();
    EXPECT_EQ(host.Names(), std::vector<std::string>{"PurchaseVerified"});
    // The key survives the restart. It is what lets the game recognise a delivery it has already
    // handled.
    EXPECT_EQ(host.events.back().second["transactionKey"], key);

    store->FinishPurchase(key, true);
    ASSERT_EQ(host.Names().back(), "PurchaseFinished");
    EXPECT_EQ(host.events.back().second,
        Json::parse(
            R"({"transactionKey":")" + key + R"(","localHandled":true,"finalizationState":"COMPLETED"})"));
    host.events.clear();
    // About twice the polls that brought one redelivery before, so a purchase that was still open
    // would show up.
    for (int i = 0; i < 41; ++i) {
        host.Run();
    }
    EXPECT_TRUE(host.events.empty());
    // An acknowledgement repeated gets its answer again.
    store->FinishPurchase(key, true);
    EXPECT_EQ(host.Names(), std::vector<std::string>{"PurchaseFinished"});
}

TEST(LocalHostStore, PayModesAndRefusals)
{
    // A payment mode and the complete list of events it leads to, in order.
    struct Case {
        LocalHostStoreOptions::Pay pay;
        std::vector<std::string> names;
    };
    const std::vector<Case> cases = {
        {LocalHostStoreOptions::Pay::Cancel, {"PurchaseStarted", "PurchaseCanceled"}},
        {LocalHostStoreOptions::Pay::Fail, {"PurchaseStarted", "PurchaseStartFailed"}},
        {LocalHostStoreOptions::Pay::Pending, {"PurchaseStarted", "PurchasePending"}},
    };
    for (const Case& c : cases) {
        Host host;
        LocalHostStoreOptions options;
        options.pay = c.pay;
        auto store = host.Make(options);
        ASSERT_TRUE(store->StartConsumablePurchase("coins_500", "c1"));
        host.Run();
        EXPECT_EQ(host.Names(), c.names);
        // Only the failed start is checked for a billing code; the cancelled and pending cases
        // carry their meaning in the event name.
        if (c.pay == LocalHostStoreOptions::Pay::Fail) {
            EXPECT_TRUE(host.events.back().second.contains("billingResponseCode"));
        }
    }

    Host host;
    LocalHostStoreOptions refuse;
    refuse.pay = LocalHostStoreOptions::Pay::Refuse;
    // A refusal is the return value itself, while the Fail mode above accepts the call and reports
    // the failure by an event.
    EXPECT_FALSE(host.Make(refuse)->StartConsumablePurchase("coins_500", "c1"));
    auto store = host.Make();
    EXPECT_FALSE(store->StartConsumablePurchase("not_sold", "c2"));
    ASSERT_TRUE(store->StartConsumablePurchase("coins_500", "c3"));
    // The client purchase id was used a moment ago, so the same id cannot start a second purchase.
    EXPECT_FALSE(store->StartConsumablePurchase("coins_500", "c3"));
    // Without a signed-in account there is nobody to store the purchase for, so payments are off
    // altogether.
    host.account.reset();
    EXPECT_FALSE(store->CanUsePayments());
    EXPECT_FALSE(store->StartConsumablePurchase("coins_500", "c4"));
}

TEST(LocalHostStore, APendingPurchaseClearsAtTheNextSignIn)
{
    Host host;
    LocalHostStoreOptions options;
    options.pay = LocalHostStoreOptions::Pay::Pending;
    auto store = host.Make(options);
    ASSERT_TRUE(store->StartConsumablePurchase("coins_500", "c1"));
    host.Run();
    EXPECT_EQ(host.Names().back(), "PurchasePending");
    host.events.clear();
    store->SignedIn("a");
    // Checked without a Run: the sign-in itself sends the cleared purchase, not a later poll.
    ASSERT_EQ(host.Names(), std::vector<std::string>{"PurchaseVerified"});
    EXPECT_EQ(host.events[0].second["clientPurchaseId"], "c1");
}

TEST(LocalHostStore, DroppedAcknowledgementsKeepTheDelivery)
{
    Host host;
    LocalHostStoreOptions options;
    options.dropAcks = true;
    auto store = host.Make(options);
    ASSERT_TRUE(store->StartConsumablePurchase("coins_500", "c1"));
    host.Run();
    const std::string key = host.events.back().second["transactionKey"].get<std::string>();
    store->FinishPurchase(key, true);
    // The last event is still the delivery, as no PurchaseFinished follows a lost acknowledgement.
    EXPECT_EQ(host.Names().back(), "PurchaseVerified");
    // Without the fault the next run settles it.
    store->Stop();
    host.posted.clear();
    store = host.Make();
    // Called before any Run, so the new store must know the key from the stored state and not from
    // having delivered it.
    store->FinishPurchase(key, true);
    EXPECT_EQ(host.Names().back(), "PurchaseFinished");
}

TEST(LocalHostStore, GiftCodesKeepTheirLimitsAndNeverTheirText)
{
    Host host;
    auto store = host.Make();
    // The result is sent within RedeemCode itself, so the last event is the answer to this call
    // and no Run is needed.
    const auto redeem = [&](const std::string& code) {
        store->RedeemCode(code);
        return host.events.back().second;
    };
    // Blanks around the code are dropped and case is ignored, so this is the listed WELCOME and
    // uses up its single redemption.
    const Json welcome = redeem("  welcome ");
    EXPECT_EQ(welcome["ok"], true);
    EXPECT_EQ(welcome["source"], "redeem");
    EXPECT_EQ(welcome["authorityMode"], "DIRECT_GAMECENTER");
    EXPECT_TRUE(welcome["transactionKey"].get<std::string>().starts_with("redeem:"));
    EXPECT_EQ(welcome["rewardJson"], Json::parse(R"({"1":200})"));
    const Json again = redeem("WELCOME");
    EXPECT_EQ(again["ok"], false);
    EXPECT_EQ(again["errorCode"], "SERVER_REJECTED");
    EXPECT_NE(again["message"].get<std::string>().find("already used"), std::string::npos);
    // Each attempt has its own request id, also when it is refused.
    EXPECT_NE(again["requestId"], welcome["requestId"]);

    EXPECT_EQ(redeem("BOOST3")["ok"], true);
    EXPECT_EQ(redeem("boost3")["ok"], true);
    EXPECT_EQ(redeem("Boost3")["ok"], true);
    // The spellings count as one code, so the three redemptions above have used up its limit of 3
    // and the fourth is refused.
    EXPECT_EQ(redeem("BOOST3")["ok"], false);
    EXPECT_EQ(redeem("NOPE")["errorCode"], "REDEEM_INVALID_CODE");
    EXPECT_NE(redeem("OLDGIFT")["message"].get<std::string>().find("expired"), std::string::npos);
    EXPECT_NE(redeem("ENDED")["message"].get<std::string>().find("closed"), std::string::npos);
    EXPECT_EQ(redeem("   ")["errorCode"], "EMPTY_INPUT");

    // "TWO" is taken twice in all, by any accounts.
    EXPECT_EQ(redeem("TWO")["ok"], true);
    host.account = "b";
    EXPECT_EQ(redeem("TWO")["ok"], true);
    host.account = "c";
    // This account has never used the code, so only the total of 2, spent by "a" and "b", can
    // refuse it.
    EXPECT_NE(redeem("TWO")["message"].get<std::string>().find("usage limit reached"), std::string::npos);
    // The limits survive a restart of the host.
    store->Stop();
    store = host.Make();
    // Back to the account that used WELCOME; "c" has not redeemed it, so its own limit would not
    // be reached.
    host.account = "a";
    EXPECT_EQ(redeem("WELCOME")["ok"], false);

    // The search is case-sensitive, so codes are looked for both as listed and as typed.
    for (const std::string& text : host.written) {
        for (const char* code : {"WELCOME", "welcome", "BOOST3", "Boost3", "TWO", "OLDGIFT"}) {
            EXPECT_EQ(text.find(code), std::string::npos) << text;
        }
    }
}

TEST(LocalHostStore, AnAcceptedGiftCodeIsSentAgainUntilAcknowledged)
{
    Host host;
    // Each result goes out only once its use is stored, as not yet acknowledged.
    int stored = 0;
    // Looks into the stored file at the moment an accepted result is sent. If the record were
    // written only afterwards, at() would throw and fail the test. Refused results are passed
    // over, since they are not what is stored here.
    host.onEmit = [&](const std::string& name, const Json& payload) {
        if (name != "RedeemResult" || payload["ok"] != true) {
            return;
        }
        const Json& record = host.files.at(LocalHostStore::StoreFile("a"))["redemptions"].at(
            payload["transactionKey"].get<std::string>());
        EXPECT_EQ(record["requestId"], payload["requestId"]);
        stored += record["state"] == "ACCEPTED" ? 1 : 0;
    };
    auto store = host.Make();
    store->RedeemCode("WELCOME");
    ASSERT_EQ(host.Names(), std::vector<std::string>{"RedeemResult"});
    const Json result = host.events.back().second;
    const std::string key = result["transactionKey"].get<std::string>();
    EXPECT_EQ(stored, 1);

    // Returns only what is sent during the given number of polls, by clearing the events first.
    const auto resent = [&](int polls) {
        host.events.clear();
        for (int i = 0; i < polls; ++i) {
            host.Run();
        }
        return host.events;
    };
    // A new host process on the same folder. The queue is emptied so that polls of the stopped
    // store do not run beside those of the new one.
    const auto restart = [&](LocalHostStoreOptions options = {}) {
        store->Stop();
        host.posted.clear();
        store = host.Make(options);
    };
    const std::vector<std::pair<std::string, Json>> same = {{"RedeemResult", result}};
    // Not acknowledged: the very same result (its request id too) on the redelivery poll, and
    // at the sign-in of a new host process on the same folder.
    EXPECT_EQ(resent(21), same);
    restart();
    EXPECT_EQ(resent(1), same);
    // The first sending, the redelivery and the one after the restart make 3, and each time the
    // record was still ACCEPTED.
    EXPECT_EQ(stored, 3);
    // A lost acknowledgement changes nothing.
    LocalHostStoreOptions dropping;
    dropping.dropAcks = true;
    restart(dropping);
    EXPECT_EQ(resent(1), same);
    // This acknowledgement is dropped by the option set above, so after a normal restart the
    // result must come once more.
    store->FinishRedeem(key);
    restart();
    EXPECT_EQ(resent(1), same);

    // Acknowledged: never again, in this process or the next; a repeated or unknown
    // acknowledgement is harmless and sends nothing.
    store->FinishRedeem(key);
    EXPECT_TRUE(resent(41).empty());
    restart();
    EXPECT_TRUE(resent(21).empty());
    store->FinishRedeem(key);
    store->FinishRedeem("redeem:never-issued");
    EXPECT_TRUE(host.events.empty());
    // The record is marked and kept, not deleted.
    EXPECT_EQ(host.files.at(LocalHostStore::StoreFile("a"))["redemptions"][key]["state"], "ACKNOWLEDGED");
    for (const std::string& text : host.written) {
        EXPECT_EQ(text.find("WELCOME"), std::string::npos) << text;
    }
}

TEST(LocalHostStore, ServesTheCatalogAsWritten)
{
    Host host;
    auto store = host.Make();
    // The text is compared character by character, so the catalog must be passed on as read and
    // not parsed and written anew.
    EXPECT_EQ(store->CatalogResponse(), kCatalog);
    LocalHostStoreOptions missing;
    auto other = host.Make(missing);
    EXPECT_EQ(other->CatalogResponse(), kCatalog);
}

TEST(LocalHostStore, HostileDeliveryCountsWhatItInjects)
{
    Host host;
    LocalHostStoreOptions options;
    options.hostileSeed = 7;
    auto store = host.Make(options);
    // Many rounds, so that each kind of disturbance has happened at least once by the time the
    // counts are checked.
    for (int i = 0; i < 40; ++i) {
        std::string client = std::to_string(i);
        // Gives c0 to c39. The ids must differ, because a repeated client purchase id is refused
        // and would stop the test.
        client.insert(client.begin(), 'c');
        ASSERT_TRUE(store->StartConsumablePurchase("coins_500", client));
        host.Run();
        // The code allows one use per account, so later rounds ask again for a code that is
        // already spent.
        store->RedeemCode("WELCOME");
    }
    // One more round for work that the last purchase or code has posted.
    host.Run();
    const LocalHostStore::HostileCounts counts = store->Hostile();
    EXPECT_GT(counts.duplicate, 0);
    EXPECT_GT(counts.reorder, 0);
    EXPECT_GT(counts.replay, 0);
    EXPECT_GT(counts.forge, 0);
    // Built from the counts in the same order as the printed line, so the summary and the numbers
    // cannot drift apart.
    std::ostringstream expected;
    expected << "hostile: injected " << counts.Injected() << " duplicate " << counts.duplicate << " reorder "
             << counts.reorder << " replay " << counts.replay << " forge " << counts.forge << " unattributed "
             << counts.unattributed;
    EXPECT_EQ(store->HostileLine(), expected.str());
    std::size_t withoutRequest = 0;
    for (const auto& [name, payload] : host.events) {
        if (name == "RedeemResult" && !payload.contains("requestId")) {
            ++withoutRequest;
        }
    }
    // A lower bound: each unattributed result lacks its request id, but other results may lack it
    // too.
    EXPECT_GE(withoutRequest, static_cast<std::size_t>(counts.unattributed));
}

TEST(LocalHostFiles, ReadsGiftCodesAndRefusesBrokenOnes)
{
    // The codes come back in the order of the file, so the indexes below follow the list at the
    // top.
    const std::vector<HostGiftCode> codes = LocalHostFiles::ReadGiftCodes(kCodes);
    ASSERT_EQ(codes.size(), 5U);
    EXPECT_EQ(codes[1].perAccount, 3);
    EXPECT_TRUE(codes[2].expiresAt.has_value());
    EXPECT_TRUE(codes[3].closed);
    EXPECT_EQ(codes[4].total, 2);
    // Each text breaks one rule: wrong shapes, a missing or blank code, missing rewards, a limit
    // of 0, a negative total, an unknown state or an unreadable time. "A" and "a " are the same
    // code once trimmed and compared without case, so they count as a repeat. The last one has
    // text after the object.
    const std::vector<std::string> broken = {
        "[]",
        R"({"codes":{}})",
        R"({"codes":[{"rewards":{},"perAccount":1}]})",
        R"({"codes":[{"code":"  ","rewards":{},"perAccount":1}]})",
        R"({"codes":[{"code":"A","perAccount":1}]})",
        R"({"codes":[{"code":"A","rewards":{},"perAccount":0}]})",
        R"({"codes":[{"code":"A","rewards":{},"perAccount":1,"total":-1}]})",
        R"({"codes":[{"code":"A","rewards":{},"perAccount":1,"state":"gone"}]})",
        R"({"codes":[{"code":"A","rewards":{},"perAccount":1,"expiresAtUtc":"yesterday"}]})",
        R"({"codes":[{"code":"A","rewards":{},"perAccount":1},{"code":"a ","rewards":{},"perAccount":1}]})",
        R"({"codes":[]} x)",
    };
    for (const std::string& text : broken) {
        SCOPED_TRACE(text);
        // Expects the common base type, because the rows fail in different ways, some in the
        // syntax and some in the content.
        EXPECT_THROW(static_cast<void>(LocalHostFiles::ReadGiftCodes(text)), platform::Error);
    }
}

TEST(LocalHostFiles, ReadsUtcTimes)
{
    // Times are counted in steps of 100 nanoseconds, so half a second adds 5000000 and the
    // decimals .1234567 add 1234567. An offset is taken off to reach UTC: 01:00 at +01:00 is
    // midnight.
    EXPECT_EQ(LocalHostFiles::ParseUtc("1970-01-01T00:00:00Z"), 621355968000000000);
    EXPECT_EQ(LocalHostFiles::ParseUtc("1970-01-01T01:00:00+01:00"), 621355968000000000);
    EXPECT_EQ(LocalHostFiles::ParseUtc("1970-01-01T00:00:00.5Z"), 621355968005000000);
    EXPECT_EQ(LocalHostFiles::ParseUtc("2024-05-01T08:30:00.1234567Z"), 638501490001234567);
    // Refused are a missing time, month 13, a missing zone, text after the zone and a decimal
    // point without digits. The result is then empty; nothing is thrown.
    for (const char* bad : {"", "2024-05-01", "2024-13-01T00:00:00Z", "2024-05-01T00:00:00",
             "2024-05-01T00:00:00Zx", "2024-05-01T00:00:00.Z"}) {
        EXPECT_FALSE(LocalHostFiles::ParseUtc(bad).has_value()) << bad;
    }
}

} // namespace
} // namespace tarvo
