/*
 * Drives the static NorvexSdk facade through a recording bridge and checks what reaches the host,
 * what comes back and what is logged. Most cases register the bridge, call Initialize, then play
 * the host themselves by calling the listener, catalog callback or snapshot provider that the
 * bridge received. Work from a host thread waits in the dispatcher until the test pumps a frame,
 * so many checks come in pairs, nothing before Pump and the result after it. Snapshot calls block
 * their host thread instead, so FromHostThread pumps while they run. The last tests cover the JSON
 * writer and purchase parsing without a bridge.
 */
#include "SdkTestSupport.h"

#include "platform/Errors.h"
#include "platform/Json.h"
#include "platform/LogCapture.h"
#include "services/sdk/Json.h"
#include "services/sdk/NorvexSdkSnapshotProvider.h"
#include "services/sdk/PurchaseResult.h"
#include "services/sdk/SdkEvents.h"

#include <gtest/gtest.h>

#include <atomic>
#include <optional>
#include <set>
#include <stdexcept>
#include <string>
#include <thread>
#include <utility>
#include <vector>

namespace NorvexSDK::testing {
namespace {

using platform::LogCapture;
using platform::LogLevel;

using EventLog = std::vector<std::pair<std::string, std::string>>;

class NorvexSdkTest : public SdkTest {
protected:
    // Name and payload of the events received after Listen, in order of arrival.
    EventLog events;
    // Call this before the step under test, since earlier events are not captured. The handler
    // holds this, and TearDown resets the facade while events still exists.
    void Listen()
    {
        NorvexSdk::AddEventHandler([this](const std::string& name, const std::string& payload) {
            events.emplace_back(name, payload);
        });
    }
};

// SetUp has unregistered the bridge class and nothing here calls Initialize, so the answers come
// from the facade alone.
TEST_F(NorvexSdkTest, EveryCallHasItsDefaultWithoutABridge)
{
    EXPECT_FALSE(NorvexSdk::HasBridge());
    EXPECT_FALSE(NorvexSdk::InstallBuiltinUi());
    EXPECT_FALSE(NorvexSdk::IsSignedIn());
    EXPECT_EQ(NorvexSdk::GetUserId(), "");
    EXPECT_EQ(NorvexSdk::GetDisplayName(), "");
    EXPECT_FALSE(NorvexSdk::StartConsumablePurchase("coins_100", "id"));
    EXPECT_FALSE(NorvexSdk::CanUsePayments());
    EXPECT_EQ(NorvexSdk::GetLocalizedProductPrice("coins_100"), "");
    EXPECT_FALSE(NorvexSdk::CheckpointCloudLocal());
    // The default here is an empty JSON object rather than empty text, so it parses as it stands.
    EXPECT_EQ(NorvexSdk::GetCachedRemoteSnapshot(), "{}");
    EXPECT_FALSE(NorvexSdk::SignOut());
    EXPECT_FALSE(NorvexSdk::SignOutAndRestart());
    EXPECT_FALSE(NorvexSdk::RestartApplication());
    // The calls without a result send nothing and do not fail.
    NorvexSdk::Bootstrap();
    NorvexSdk::SaveCloudNow("asset");
    NorvexSdk::MarkCloudDirty("asset");
    NorvexSdk::FinishPurchase("iap:1", true);
    NorvexSdk::FinishRedeem("redeem:1");
    NorvexSdk::OnHostPause();
    NorvexSdk::OnHostDestroy();
    EXPECT_EQ(SdkEvents::All.size(), 22U);
    // A set drops duplicates, so an equal size proves that no event name occurs twice.
    EXPECT_EQ(std::set<std::string_view>(SdkEvents::All.begin(), SdkEvents::All.end()).size(), 22U);
}

TEST_F(NorvexSdkTest, InitializeOrderAndIdempotence)
{
    int made = 0;
    auto host = RegisterRecordingBridge(&made);
    Listen();
    // A bridge class is registered but not yet initialized, so the purchase is refused. The call
    // list below shows that the host was not asked.
    EXPECT_FALSE(NorvexSdk::StartConsumablePurchase("coins_100", "c1"));
    ASSERT_TRUE(NorvexSdk::Initialize(R"({"k":1})"));
    EXPECT_TRUE(NorvexSdk::Initialize(R"({"k":2})"));
    EXPECT_EQ(made, 1);
    // The listener must be in place before initialize, or events raised during it would have
    // nowhere to go. The second config, with k as 2, is absent because a repeated Initialize
    // returns true without reaching the host.
    EXPECT_EQ(host->Calls(), (std::vector<std::string>{"setEventListener", R"(initialize:{"k":1})"}));
    EXPECT_TRUE(events.empty());
    EXPECT_TRUE(NorvexSdk::StartConsumablePurchase("coins_100", "c1"));
    EXPECT_EQ(NorvexSdk::GetUserId(), "alice");
    // The facade turns a missing id from the host into empty text, so callers see a plain string.
    host->userId = std::nullopt;
    EXPECT_EQ(NorvexSdk::GetUserId(), "");
}

TEST_F(NorvexSdkTest, InitializeFailuresEmitTheirEventBeforeReturning)
{
    // Both failures below, no bridge and a refusing host, must give this same event, while the
    // differing causes appear only in the log.
    const std::pair<std::string, std::string> failed{
        "OnInitResult", R"({"ok":false,"errorCode":"CONFIG_INVALID"})"};

    // No bridge class registered.
    Listen();
    {
        LogCapture log;
        EXPECT_FALSE(NorvexSdk::Initialize("{}"));
        EXPECT_TRUE(log.ContainsPart(LogLevel::Error, "[NorvexSDK] init failed: "));
    }
    // There was no Pump before this check, so the event was delivered inside Initialize itself.
    EXPECT_EQ(events, EventLog{failed});
    EXPECT_FALSE(NorvexSdk::IsInitialized());

    // The host refuses: the bridge it made stays, and the next try reuses it.
    int made = 0;
    auto host = RegisterRecordingBridge(&made);
    host->throwOnInitialize = true;
    events.clear();
    {
        LogCapture log;
        EXPECT_FALSE(NorvexSdk::Initialize("{}"));
        EXPECT_TRUE(log.Contains(LogLevel::Error, "[NorvexSDK] init failed: host refused the config"));
    }
    EXPECT_EQ(events, EventLog{failed});
    // Having a bridge does not mean being ready: the purchase on the next line is still refused
    // after the failed initialize.
    EXPECT_TRUE(NorvexSdk::HasBridge());
    EXPECT_FALSE(NorvexSdk::StartConsumablePurchase("p", "c"));
    host->throwOnInitialize = false;
    EXPECT_TRUE(NorvexSdk::Initialize("{}"));
    // The count is still 1 after a failed and a successful attempt, so the retry used the bridge
    // from the first one.
    EXPECT_EQ(made, 1);

    // After a cold-start reset the next Initialize makes a new bridge.
    NorvexSdk::ResetForColdStart();
    EXPECT_FALSE(NorvexSdk::HasBridge());
    EXPECT_TRUE(NorvexSdk::Initialize("{}"));
    // The factory ran again, but the new bridge writes to the same shared state, so host stays
    // valid.
    EXPECT_EQ(made, 2);
}

TEST_F(NorvexSdkTest, InitializeOffTheMainThreadFailsWithoutAnEvent)
{
    RegisterRecordingBridge();
    // Marks the test thread as the main one first, so that the thread started below counts as a
    // foreign one.
    ASSERT_TRUE(MainThreadDispatcher::InitializeOnMainThread());
    Listen();
    // Starts as true so that the false checked later can only come from Initialize. The join makes
    // reading it here free of a race.
    bool result = true;
    LogCapture log;
    std::thread([&result] { result = NorvexSdk::Initialize("{}"); }).join();
    EXPECT_FALSE(result);
    EXPECT_TRUE(events.empty());
    EXPECT_TRUE(log.ContainsPart(LogLevel::Error, "main thread"));
}

TEST_F(NorvexSdkTest, HostEventsReachHandlersOnTheMainThreadInOrder)
{
    auto host = RegisterRecordingBridge();
    ASSERT_TRUE(NorvexSdk::Initialize("{}"));
    std::vector<std::string> seen;
    // Registered first on purpose: its exception must not keep the second handler from getting the
    // event.
    const auto first = NorvexSdk::AddEventHandler(
        [](const std::string&, const std::string&) { throw std::runtime_error("handler broke"); });
    NorvexSdk::AddEventHandler([&seen](const std::string& name, const std::string& payload) {
        EXPECT_TRUE(MainThreadDispatcher::IsMainThread());
        seen.push_back(name + payload);
    });
    // The thread takes its own copy of the shared pointer. Joining at once means all 100 events
    // are queued before the first frame runs.
    std::thread([host] {
        for (int i = 0; i < 100; ++i) {
            host->listener->onEvent("SdkLog", std::to_string(i));
        }
    }).join();
    EXPECT_TRUE(seen.empty()) << "events wait for the next frame";
    LogCapture log;
    Pump();
    // One frame empties the whole queue, and the loop below checks that event 0 comes first and
    // event 99 last.
    ASSERT_EQ(seen.size(), 100U);
    for (int i = 0; i < 100; ++i) {
        EXPECT_EQ(seen[static_cast<std::size_t>(i)], "SdkLog" + std::to_string(i));
    }
    EXPECT_TRUE(log.Contains(LogLevel::Error, "[NorvexSDK] handler error: handler broke"));

    // With the throwing handler gone, another event must leave the log empty. Clearing the log
    // first drops the errors of the earlier 100 events.
    NorvexSdk::RemoveEventHandler(first);
    log.Clear();
    host->listener->onEvent("SdkLog", "x");
    Pump();
    EXPECT_TRUE(log.Lines().empty());
}

TEST_F(NorvexSdkTest, StoreCatalogRequestsCompleteOnceFromTheQueue)
{
    // No bridge: the not-ready answer, but never inline.
    ASSERT_TRUE(MainThreadDispatcher::InitializeOnMainThread());
    std::vector<std::string> results;
    const auto collect = [&results](const std::string& json) { results.push_back(json); };
    NorvexSdk::RequestStoreCatalog(collect);
    EXPECT_TRUE(results.empty());
    Pump();
    EXPECT_EQ(results, std::vector<std::string>{std::string(NorvexSdk::StoreCatalogNotReadyJson)});

    auto host = RegisterRecordingBridge();
    ASSERT_TRUE(NorvexSdk::Initialize("{}"));
    results.clear();
    NorvexSdk::RequestStoreCatalog(collect);
    ASSERT_EQ(host->catalogRequests.size(), 1U);
    const auto [id, callback] = host->catalogRequests[0];
    // The facade makes up the request id, and the host must hand it back with the result for the
    // two to be matched.
    EXPECT_EQ(id.size(), 32U);
    EXPECT_EQ(NorvexSdk::PendingCatalogRequests(), 1U);

    // Of three answers only the second counts: the first has an unknown id, and the third comes
    // after the request was completed. The empty text of the second is delivered as an empty
    // object. Init-captures copy the values because a C++17 lambda cannot capture structured
    // bindings by name.
    std::thread([id = id, callback = callback] {
        callback->onStoreCatalogResult("another-request", R"({"x":1})");
        callback->onStoreCatalogResult(id, "");
        callback->onStoreCatalogResult(id, R"({"late":true})");
    }).join();
    Pump();
    EXPECT_EQ(results, std::vector<std::string>{"{}"});
    EXPECT_EQ(NorvexSdk::PendingCatalogRequests(), 0U);

    // A request the host refuses still completes, with the not-ready answer.
    host->throwOnCatalog = true;
    results.clear();
    LogCapture log;
    NorvexSdk::RequestStoreCatalog(collect);
    EXPECT_TRUE(results.empty());
    Pump();
    EXPECT_EQ(results, std::vector<std::string>{std::string(NorvexSdk::StoreCatalogNotReadyJson)});
    EXPECT_EQ(NorvexSdk::PendingCatalogRequests(), 0U);
    EXPECT_TRUE(
        log.Contains(LogLevel::Error, "[NorvexSDK] requestStoreCatalog failed: catalog service down"));
}

TEST_F(NorvexSdkTest, CallsWithTheirOwnErrorHandling)
{
    auto host = RegisterRecordingBridge();
    ASSERT_TRUE(NorvexSdk::Initialize("{}"));
    // One flag makes both restart calls throw. The facade must turn each exception into false and
    // log it under the name of the host method.
    host->throwOnRestart = true;
    LogCapture log;
    EXPECT_FALSE(NorvexSdk::RestartApplication());
    EXPECT_FALSE(NorvexSdk::SignOutAndRestart());
    EXPECT_TRUE(log.Contains(LogLevel::Error, "[NorvexSDK] restartApplication failed: no restart"));
    EXPECT_TRUE(log.Contains(LogLevel::Error, "[NorvexSDK] signOutAndRestart failed: no restart"));
    NorvexSdk::SaveCloudNow("level_complete");
    NorvexSdk::FinishPurchase("iap:7", false);
    NorvexSdk::FinishRedeem("redeem:7");
    // The list also holds the setup and restart calls, so the checks look for single entries
    // rather than compare the whole list.
    const auto calls = host->Calls();
    EXPECT_NE(std::find(calls.begin(), calls.end(), "saveCloudNow:level_complete"), calls.end());
    EXPECT_NE(std::find(calls.begin(), calls.end(), "finishPurchase:iap:7:false"), calls.end());
    EXPECT_NE(std::find(calls.begin(), calls.end(), "finishRedeem:redeem:7"), calls.end());
}

// Keeps one snapshot in memory: an applied text becomes the next one built. Migration and the
// persistable check are not overridden, so the tests see the base class defaults.
class FakeProvider final : public NorvexSdkSnapshotProvider {
public:
    std::string local = R"({"a":1})";
    std::vector<std::string> applied;
    bool failApply = false;
    std::string BuildSnapshot() override { return local; }
    void ApplySnapshot(const std::string& dataJson) override
    {
        // Throws before anything changes, so a failed apply leaves both applied and local as they
        // were.
        if (failApply) {
            throw platform::FormatError("Profile account mismatch.");
        }
        applied.push_back(dataJson);
        local = dataJson;
    }
};

// Builds a single space, which the proxy must treat as empty just like text of length zero.
class DefaultProvider final : public NorvexSdkSnapshotProvider {
public:
    std::string BuildSnapshot() override { return " "; }
    void ApplySnapshot(const std::string&) override { }
};

// Runs call on a host thread while the main thread pumps; returns what it threw, if anything.
template <class Call> std::optional<std::string> FromHostThread(Call call)
{
    std::atomic<bool> done{false};
    std::optional<std::string> error;
    std::thread host([&] {
        try {
            call();
        } catch (const std::exception& e) {
            error = e.what();
        }
        done = true;
    });
    // Joining right away would deadlock or time out, because the snapshot call waits for a frame
    // that only this thread can run.
    while (!done.load()) {
        if (DispatcherDriver* driver = MainThreadDispatcher::Driver()) {
            driver->RunFrame();
        }
        std::this_thread::yield();
    }
    host.join();
    // Reading error needs no lock, since the join has already ended the only thread that writes
    // it.
    return error;
}

TEST_F(NorvexSdkTest, SnapshotProxyRunsTheProviderOnTheMainThread)
{
    auto host = RegisterRecordingBridge();
    ASSERT_TRUE(NorvexSdk::Initialize("{}"));
    auto provider = std::make_shared<FakeProvider>();
    NorvexSdk::SetSnapshotProvider(provider);
    ASSERT_TRUE(host->snapshot);
    // The proxy that the facade gave the host, not the provider itself; calling it is what a real
    // host would do.
    IHostSnapshotProvider& proxy = *host->snapshot;

    std::string built;
    // The optional is empty when nothing was thrown, so EXPECT_FALSE here means success.
    EXPECT_FALSE(FromHostThread([&] { built = proxy.buildSnapshot(); }));
    EXPECT_EQ(built, R"({"a":1})");
    std::string migrated;
    EXPECT_FALSE(FromHostThread([&] { migrated = proxy.migrateSnapshot(R"({"v":1})"); }));
    EXPECT_EQ(migrated, R"({"v":1})") << "the default migration passes the text through";

    bool applied = true;
    // The first argument is the snapshot the host believes is current. The provider holds a as 1,
    // so the stale text does not match and nothing is applied; the later call passes the matching
    // text and goes through.
    EXPECT_FALSE(FromHostThread([&] { applied = proxy.tryApplySnapshot(R"({"stale":0})", R"({"b":2})"); }));
    EXPECT_FALSE(applied);
    EXPECT_TRUE(provider->applied.empty());
    EXPECT_FALSE(FromHostThread([&] { applied = proxy.tryApplySnapshot(R"({"a":1})", R"({"b":2})"); }));
    EXPECT_TRUE(applied);
    EXPECT_EQ(provider->applied, std::vector<std::string>{R"({"b":2})"});

    // Starts as true so that the false below must come from the proxy.
    bool persistable = true;
    EXPECT_FALSE(FromHostThread([&] { persistable = proxy.hasPersistableData("{}"); }));
    EXPECT_FALSE(persistable) << "the default check";

    // A provider error reaches the host inside an InvalidOperationError.
    provider->failApply = true;
    const auto error = FromHostThread([&] { proxy.applySnapshot("{}"); });
    ASSERT_TRUE(error);
    EXPECT_NE(error->find("Profile account mismatch."), std::string::npos) << *error;

    // On the main thread itself the work runs inline.
    provider->failApply = false;
    // Nothing pumps during this call, so waiting for a frame would not end well. The value is
    // still the one with b as 2, because the failed apply changed nothing.
    EXPECT_EQ(proxy.buildSnapshot(), R"({"b":2})");
}

TEST_F(NorvexSdkTest, SnapshotProxyNeverReturnsAnEmptySnapshot)
{
    auto host = RegisterRecordingBridge();
    ASSERT_TRUE(NorvexSdk::Initialize("{}"));
    NorvexSdk::SetSnapshotProvider(std::make_shared<DefaultProvider>());
    IHostSnapshotProvider& proxy = *host->snapshot;
    const auto built = FromHostThread([&] { static_cast<void>(proxy.buildSnapshot()); });
    EXPECT_EQ(built, std::optional<std::string>("Snapshot provider returned an empty snapshot."));
    // The default migration hands the empty text back unchanged, and the proxy rejects that result
    // with a message different from the one for building.
    const auto migrated = FromHostThread([&] { static_cast<void>(proxy.migrateSnapshot("")); });
    EXPECT_EQ(migrated, std::optional<std::string>("Snapshot migration returned an empty snapshot."));
}

TEST_F(NorvexSdkTest, SnapshotCallWhilePausedTimesOutAndIsSkippedOnResume)
{
    auto host = RegisterRecordingBridge();
    ASSERT_TRUE(NorvexSdk::Initialize("{}"));
    auto provider = std::make_shared<FakeProvider>();
    NorvexSdk::SetSnapshotProvider(provider);
    // A short limit keeps the test quick, since the call below is meant to run into it.
    NorvexSdk::SetSnapshotTimeout(30);
    LogCapture log;
    std::optional<std::string> error;
    // The main thread sits in join and runs no frame, which stands for a paused game. Catching
    // only InvalidOperationError pins the exception type too.
    std::thread([&] {
        try {
            host->snapshot->applySnapshot(R"({"late":1})");
        } catch (const platform::InvalidOperationError& e) {
            error = e.what();
        }
    }).join();
    EXPECT_EQ(error, std::optional<std::string>("The main-thread snapshot apply timed out."));
    // The queued work is still there when frames resume. It must be skipped, because the host has
    // already been told that the apply failed.
    Pump();
    EXPECT_TRUE(provider->applied.empty());
}

struct JsonCase {
    // Printed with a failed comparison to tell the table rows apart.
    std::string name;
    std::string got;
    std::string want;
};

TEST(SdkJsonTest, ObjectAndEscape)
{
    const std::optional<std::string> none;
    // Object takes keys and values in turn; a null pointer and an empty optional both become null.
    // Escape has short forms for backslash, quote, newline and carriage return, while other
    // control characters get four hex digits, so a tab ends up as 0009 after the u.
    const std::vector<JsonCase> cases{
        {"failure event", Json::Object("ok", false, "errorCode", "CONFIG_INVALID"),
            R"({"ok":false,"errorCode":"CONFIG_INVALID"})"},
        {"empty", Json::Object(), "{}"},
        {"null and numbers", Json::Object("a", nullptr, "b", 42, "c", -7L, "d", none),
            R"({"a":null,"b":42,"c":-7,"d":null})"},
        {"quote in a value", Json::Object("m", "say \"hi\""), R"({"m":"say \"hi\""})"},
        {"key is written as given", Json::Object("k\"", "v"), R"({"k"":"v"})"},
        {"escape order", Json::Escape("a\\b\"c\nd\re"), R"(a\\b\"c\nd\re)"},
        {"other control characters", Json::Escape(std::string("t\tb\x01z", 5)), R"(t\u0009b\u0001z)"},
        {"text above control passes", Json::Escape("é ü 日本"), "é ü 日本"},
    };
    for (const JsonCase& c : cases) {
        EXPECT_EQ(c.got, c.want) << c.name;
    }
    // Whatever the text, the result parses back to it.
    const std::string raw("\x1f\x02\\\"\n", 5);
    EXPECT_EQ(platform::Json::parse("\"" + Json::Escape(raw) + "\"").get<std::string>(), raw);
}

TEST(PurchaseResultTest, ParseReadsStringsWithItsDefaults)
{
    const PurchaseResult full = PurchaseResult::Parse(
        R"({"transactionKey":"iap:1","source":"restore","authorityMode":"SERVER","productId":"coins_100",)"
        R"("rewardJson":"{\"1\":100}","grantId":"g1","projection":{"Coin":250}})");
    EXPECT_EQ(full.TransactionKey, "iap:1");
    EXPECT_EQ(full.Source, "restore");
    EXPECT_EQ(full.AuthorityMode, "SERVER");
    EXPECT_EQ(full.ProductId, "coins_100");
    // The reward arrives as a JSON string, so parsing removes one level of escaping. The
    // projection below arrives as an object and is written back to text.
    EXPECT_EQ(full.RewardJson, std::optional<std::string>(R"({"1":100})"));
    EXPECT_EQ(full.GrantId, std::optional<std::string>("g1"));
    EXPECT_EQ(full.ProjectionJson, std::optional<std::string>(R"({"Coin":250})"));

    // A source that is not a string counts as missing and falls back to purchase. The absent key
    // becomes empty text, while absent optional fields stay unset.
    const PurchaseResult sparse = PurchaseResult::Parse(R"({"source":5})");
    EXPECT_EQ(sparse.TransactionKey, "");
    EXPECT_EQ(sparse.Source, "purchase");
    EXPECT_FALSE(sparse.RewardJson);
    EXPECT_FALSE(sparse.GrantId);
    EXPECT_FALSE(sparse.ProjectionJson);

    EXPECT_THROW(static_cast<void>(PurchaseResult::Parse("not json")), platform::JsonSyntaxError);
}

} // namespace
} // namespace NorvexSDK::testing
