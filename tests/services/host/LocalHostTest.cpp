/*
 * Runs whole sessions of the NorvexSdk facade on a real LocalHost, each test in its own temporary
 * folder, and checks terms, cloud copies, saves, damaged state, shutdown and injected faults.
 * Start registers a factory for the host, then initializes and bootstraps the facade; after that
 * progress depends on PumpUntil, which runs dispatcher frames on the test's thread while the host
 * works on its own. Results come back as facade events in events and as host trace lines in
 * traced, the latter guarded by traceLock. Stop ends a session but leaves the folder in place, so
 * the next Start behaves like a restart on the same stored state.
 */
#include "services/host/LocalHost.h"
#include "services/host/HostFaults.h"
#include "services/host/HostStateFolder.h"

#include "platform/Errors.h"
#include "platform/LogCapture.h"
#include "services/sdk/HostBridgeRegistry.h"
#include "services/sdk/MainThreadDispatcher.h"
#include "services/sdk/NorvexSdk.h"
#include "services/sdk/NorvexSdkSnapshotProvider.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace tarvo {
namespace {

using NorvexSDK::MainThreadDispatcher;
using NorvexSDK::NorvexSdk;

// The game's side of the cloud copy, as the host sees it through the facade.
class FakeGame final : public NorvexSDK::NorvexSdkSnapshotProvider {
public:
    std::string local = R"({"revision":0})";
    // Tells the facade whether local holds progress worth uploading. A fresh FakeGame has none,
    // which is how the tests get the restore path.
    bool persistable = false;
    bool recovering = false;
    std::vector<std::string> applied;

    std::string BuildSnapshot() override
    {
        // A recovering profile cannot be read, so the snapshot fails until ApplySnapshot has
        // replaced the state and cleared the flag.
        if (recovering) {
            throw platform::InvalidOperationError("Profile recovery is required.");
        }
        return local;
    }
    void ApplySnapshot(const std::string& dataJson) override
    {
        // Kept in call order, so a test can tell one restore from none or from several.
        applied.push_back(dataJson);
        local = dataJson;
        recovering = false;
        persistable = true;
    }
    // True only for the exact text now in local, so asking about an outdated snapshot gives false
    // even when there is progress.
    bool HasPersistableData(const std::string& dataJson) override { return persistable && dataJson == local; }
};

class LocalHostTest : public ::testing::Test {
protected:
    std::filesystem::path dir;
    // Guards traced, which the host's thread appends to while the test reads it.
    std::mutex traceLock;
    std::vector<std::string> traced;
    // Name and payload in order of arrival. There is no lock, so this relies on the handler
    // running on the test's thread.
    std::vector<std::pair<std::string, std::string>> events;
    std::shared_ptr<FakeGame> game = std::make_shared<FakeGame>();
    // Not owned. The factory in Start hands the host to its caller and keeps just the address
    // here, so use it only between a successful Start and the next Stop.
    LocalHost* host = nullptr;

    void SetUp() override
    {
        // The test name and process id keep parallel runs apart: test Faults in process 4242 gets
        // tarvo-localhost-Faults-4242.
        dir = std::filesystem::temp_directory_path()
            / ("tarvo-localhost-"
                + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()) + "-"
                + std::to_string(::getpid()));
        // A process id can come round again, so a folder left by a run that was cut short is
        // removed first.
        std::filesystem::remove_all(dir);
        Reset();
    }
    void TearDown() override
    {
        // The facade is let go before the folder it works in is deleted.
        Reset();
        std::filesystem::remove_all(dir);
    }
    // Returns the process-wide SDK state and the records to a blank start. Unlike Stop it also
    // drops the registered factory and the trace lines; the folder and game stay as they are.
    void Reset()
    {
        NorvexSdk::ResetForTesting();
        MainThreadDispatcher::ResetForTesting();
        NorvexSDK::HostBridgeRegistry::Unregister(NorvexSdk::BridgeClass);
        host = nullptr;
        events.clear();
        // Locked only after the facade is reset. A host thread that is tracing needs this lock as
        // well, and holding it during the reset could leave the two waiting for each other.
        const std::lock_guard<std::mutex> guard(traceLock);
        traced.clear();
    }

    // Every call uses the same host folder, so sessions within a test share their stored accounts
    // and cloud copies. Passing nullopt leaves the choice of account to the host.
    LocalHostOptions Options(std::optional<std::string> account = "alice")
    {
        LocalHostOptions options;
        options.hostDir = (dir / "host").string();
        options.account = std::move(account);
        // A short delay, so the test of the delayed save does not have to wait long.
        options.dirtyDelayMs = 20;
        options.trace = [this](const std::string& line) {
            const std::lock_guard<std::mutex> guard(traceLock);
            traced.push_back(line);
        };
        return options;
    }

    // Starts the facade on a LocalHost made with options, as the game's start-up does.
    bool Start(LocalHostOptions options)
    {
        // The options are captured by value because the registration outlives this call. The raw
        // address is taken before the unique_ptr is returned and ownership goes with it.
        NorvexSDK::HostBridgeRegistry::Register(std::string(NorvexSdk::BridgeClass), [this, options] {
            auto made = std::make_unique<LocalHost>(options);
            host = made.get();
            return made;
        });
        // Added before Initialize, so events raised while it runs are recorded as well.
        NorvexSdk::AddEventHandler([this](const std::string& name, const std::string& payload) {
            events.emplace_back(name, payload);
        });
        // A host that refuses to start ends here, before the UI, the provider or the bootstrap are
        // touched. The init-fail fault takes this way out.
        if (!NorvexSdk::Initialize("{}")) {
            return false;
        }
        EXPECT_TRUE(NorvexSdk::InstallBuiltinUi());
        // The provider must be in place before Bootstrap, since the bootstrap compares the game's
        // state with the cloud copy before it reports ready.
        NorvexSdk::SetSnapshotProvider(game);
        NorvexSdk::Bootstrap();
        return true;
    }

    std::vector<std::string> Traced()
    {
        // Hands out a copy, so callers search it without holding the lock while the host goes on
        // tracing.
        const std::lock_guard<std::mutex> guard(traceLock);
        return traced;
    }
    bool Saw(const std::string& name) const
    {
        return std::any_of(events.begin(), events.end(), [&name](const auto& e) { return e.first == name; });
    }
    int Count(const std::string& name) const
    {
        return static_cast<int>(
            std::count_if(events.begin(), events.end(), [&name](const auto& e) { return e.first == name; }));
    }
    bool Traces(const std::string& line)
    {
        // Matches a whole line, not a part: a line for revision 10 does not satisfy a search for
        // revision 1.
        const auto lines = Traced();
        return std::find(lines.begin(), lines.end(), line) != lines.end();
    }

    // Runs main-thread frames until done() or a few seconds have passed.
    bool PumpUntil(const std::function<bool()>& done)
    {
        // The limit is ten seconds on the steady clock. done() is asked after each frame, so at
        // least one frame runs before the first answer counts.
        const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (std::chrono::steady_clock::now() < until) {
            // There may be no driver, and then the loop merely waits for done().
            if (auto* driver = MainThreadDispatcher::Driver()) {
                driver->RunFrame();
            }
            if (done()) {
                return true;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        return false;
    }
    // Ends a session the way the platform does, then clears the facade and dispatcher for the next
    // Start. The trace lines stay, so a test that needs them gone clears them itself.
    void Stop()
    {
        NorvexSdk::OnHostDestroy();
        NorvexSdk::ResetForTesting();
        MainThreadDispatcher::ResetForTesting();
        // Otherwise a BootstrapReady of the old session would satisfy the wait of the next one.
        events.clear();
    }
};

TEST_F(LocalHostTest, TermsAreShownOncePerAccount)
{
    ASSERT_TRUE(Start(Options()));
    // The host's thread writes its trace line just after it shows the terms: wait for both.
    ASSERT_TRUE(
        PumpUntil([this] { return host->TermsShownFor().has_value() && Traces("host: terms shown alice"); }));
    EXPECT_EQ(host->TermsShownFor(), std::optional<std::string>("alice"));
    EXPECT_TRUE(Traces("host: terms shown alice"));
    // The bootstrap stops at the terms: the user is signed in already, but ready comes only after
    // the answer.
    EXPECT_FALSE(Saw("BootstrapReady"));
    EXPECT_EQ(NorvexSdk::GetUserId(), "alice");
    host->AnswerTerms(true);
    ASSERT_TRUE(PumpUntil([this] { return Saw("BootstrapReady"); }));
    EXPECT_TRUE(Traces("host: terms accepted alice"));
    Stop();

    // The same account again (the last one, without --account): no terms.
    {
        // Stop keeps the trace, so it is emptied here to let the check below speak for the second
        // session alone.
        const std::lock_guard<std::mutex> guard(traceLock);
        traced.clear();
    }
    ASSERT_TRUE(Start(Options(std::nullopt)));
    ASSERT_TRUE(PumpUntil([this] { return Saw("BootstrapReady"); }));
    EXPECT_EQ(NorvexSdk::GetUserId(), "alice");
    // No line at all means no terms and no cloud traffic either, as this game never had data to
    // upload.
    EXPECT_TRUE(Traced().empty());
    Stop();

    // Another account is asked.
    ASSERT_TRUE(Start(Options("bob")));
    ASSERT_TRUE(PumpUntil([this] { return host->TermsShownFor().has_value(); }));
    host->AnswerTerms(false);
    ASSERT_TRUE(PumpUntil([this] { return Saw("BootstrapExitRequested"); }));
    EXPECT_TRUE(Traces("host: terms declined bob"));
    EXPECT_FALSE(Saw("BootstrapReady"));
}

TEST_F(LocalHostTest, ReconcileRestoresUploadsOrLeavesAlone)
{
    // First run: a local state with progress goes up.
    game->local = R"({"revision":7,"Level":4})";
    game->persistable = true;
    ASSERT_TRUE(Start(Options()));
    ASSERT_TRUE(PumpUntil([this] { return host->TermsShownFor().has_value(); }));
    host->AnswerTerms(true);
    ASSERT_TRUE(PumpUntil([this] { return Saw("BootstrapReady"); }));
    // Checked without pumping further: the upload is finished by the time ready is delivered.
    EXPECT_TRUE(Traces("host: cloud saved alice revision 7"));
    EXPECT_TRUE(game->applied.empty());
    Stop();

    // A new local state without progress: the cloud copy is applied before ready.
    game = std::make_shared<FakeGame>();
    // The new game must exist before Start, which hands it to the facade. No wait for terms is
    // needed, since alice accepted them in the first session.
    ASSERT_TRUE(Start(Options()));
    ASSERT_TRUE(PumpUntil([this] { return Saw("BootstrapReady"); }));
    EXPECT_EQ(game->applied, std::vector<std::string>{R"({"revision":7,"Level":4})"});
    EXPECT_TRUE(Traces("host: cloud restored alice revision 7"));
    Stop();

    // A recovering store gets the cloud copy too.
    game = std::make_shared<FakeGame>();
    // BuildSnapshot now throws, so the host has to cope with a local state that it cannot read.
    game->recovering = true;
    ASSERT_TRUE(Start(Options()));
    ASSERT_TRUE(PumpUntil([this] { return Saw("BootstrapReady"); }));
    EXPECT_EQ(game->applied.size(), 1U);
    // Only ApplySnapshot clears the flag, so this confirms that the restore went through the game.
    EXPECT_FALSE(game->recovering);
    Stop();

    // An account without a cloud copy and without progress: nothing happens.
    game = std::make_shared<FakeGame>();
    auto carol = Options("carol");
    carol.terms = LocalHostOptions::Terms::Accept;
    ASSERT_TRUE(Start(carol));
    ASSERT_TRUE(PumpUntil([this] { return host->TermsShownFor().has_value(); }));
    host->AnswerTerms(true);
    ASSERT_TRUE(PumpUntil([this] { return Saw("BootstrapReady"); }));
    EXPECT_TRUE(game->applied.empty());
    EXPECT_FALSE(
        std::filesystem::exists(dir / "host" / (HostStateFolder::AccountFolder("carol") + "/cloud.json")));
}

TEST_F(LocalHostTest, SavesNowLaterAndInlineOnPause)
{
    game->local = R"({"revision":1})";
    game->persistable = true;
    ASSERT_TRUE(Start(Options()));
    ASSERT_TRUE(PumpUntil([this] { return host->TermsShownFor().has_value(); }));
    host->AnswerTerms(true);
    ASSERT_TRUE(PumpUntil([this] { return Saw("BootstrapReady"); }));

    game->local = R"({"revision":2})";
    NorvexSdk::SaveCloudNow("level_complete");
    // Frames have to run here because the snapshot is built on the main thread.
    ASSERT_TRUE(PumpUntil([this] { return Traces("host: cloud saved alice revision 2"); }));

    game->local = R"({"revision":3})";
    NorvexSdk::MarkCloudDirty("match");
    ASSERT_TRUE(PumpUntil([this] { return Traces("host: cloud saved alice revision 3"); }));

    // Paused before the delayed save: the snapshot is built and written inside the call.
    game->local = R"({"revision":4})";
    NorvexSdk::MarkCloudDirty("match");
    NorvexSdk::OnHostPause();
    // No frame has run since the change to revision 4, so the delayed save cannot have produced
    // this line; it comes from the pause call itself.
    EXPECT_TRUE(Traces("host: cloud saved alice revision 4"));
    // No account name in any path of the host's folder.
    for (const auto& entry : std::filesystem::recursive_directory_iterator(dir / "host")) {
        // The full path is searched, so the name of this test, being part of the folder name, must
        // not contain the account name either.
        EXPECT_EQ(entry.path().string().find("alice"), std::string::npos) << entry.path();
    }
}

TEST_F(LocalHostTest, DamagedStateIsKeptAsideAndASecondProcessIsRefused)
{
    std::filesystem::create_directories(dir / "host");
    // A SHA-256 has 64 hex digits, so 00 can never match the payload. The temporary stream closes
    // at the end of the statement, so the file is complete before the host reads it.
    std::ofstream(dir / "host" / "host.json") << "{\"sha256\":\"00\",\"payload\":\"{}\"}";
    platform::LogCapture log;
    ASSERT_TRUE(Start(Options()));
    ASSERT_TRUE(PumpUntil([this] { return host->TermsShownFor().has_value(); }));
    // The damaged file is moved aside, not deleted, and the host goes on as if new and shows the
    // terms.
    EXPECT_TRUE(std::filesystem::exists(dir / "host" / "host.json.damaged"));
    EXPECT_TRUE(log.ContainsPart(platform::LogLevel::Warning, "[LocalHost] damaged state file"));

    // The host is still running and holds the folder, so a second opener in this process stands
    // for another process.
    HostStateFolder second((dir / "host").string());
    EXPECT_THROW(second.Open(), platform::InvalidOperationError);
}

TEST_F(LocalHostTest, StoppingWhileTheChannelWaitsForTheMainThreadReturnsAtOnce)
{
    game->local = R"({"revision":1})";
    // Data worth uploading makes the host ask for a snapshot once the terms are accepted.
    game->persistable = true;
    ASSERT_TRUE(Start(Options()));
    ASSERT_TRUE(PumpUntil([this] { return host->TermsShownFor().has_value(); }));
    host->AnswerTerms(true);
    // The channel now waits for the main thread to build the snapshot; the main thread does not
    // run frames and destroys the host instead.
    while (MainThreadDispatcher::Pending() == 0) {
        // Only sleeps and runs no frame, because a frame would serve the request that has to stay
        // pending.
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    const auto start = std::chrono::steady_clock::now();
    NorvexSdk::OnHostDestroy();
    NorvexSdk::ResetForColdStart();
    // Shows that the shutdown does not wait for a frame that will never come.
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(2));
    // The waiting thread is released when the driver goes.
    MainThreadDispatcher::ResetForTesting();
}

TEST_F(LocalHostTest, Faults)
{
    // init-fail: the host does not start.
    auto failing = Options();
    failing.faults = HostFaults::Parse("init-fail");
    {
        platform::LogCapture quiet;
        EXPECT_FALSE(Start(failing));
    }
    // Removes the factory of the failing host and its records before the next part.
    Reset();

    // drop=1 never drops BootstrapReady; duplicate=1 delivers each event twice; save-fail=1
    // fails the first write; switch-account signs in another account.
    auto faulty = Options();
    // With drop=0 nothing is lost in this session; the drop=1 case is the session for dave below.
    // The account switch is given in seconds, so 0.05 is 50 ms.
    faulty.faults = HostFaults::Parse("delay=2,duplicate=1,drop=0,save-fail=1,switch-account=0.05");
    game->local = R"({"revision":5})";
    game->persistable = true;
    ASSERT_TRUE(Start(faulty));
    ASSERT_TRUE(PumpUntil([this] { return host->TermsShownFor().has_value(); }));
    host->AnswerTerms(true);
    ASSERT_TRUE(PumpUntil([this] { return Saw("BootstrapReady"); }));
    // PumpUntil returns after the frame that brought the first copy, so both copies must arrive in
    // the same frame.
    EXPECT_EQ(Count("BootstrapReady"), 2);
    // The failed write does not hold up the bootstrap: ready has arrived all the same.
    EXPECT_TRUE(Traces("host: cloud save failed alice"));
    ASSERT_TRUE(PumpUntil([this] { return NorvexSdk::GetUserId() == "alice-2"; }));
    Stop();

    Reset();
    // A new account, because alice has answered the terms and the wait for them below would run
    // out.
    auto dropping = Options("dave");
    dropping.faults = HostFaults::Parse("drop=1");
    ASSERT_TRUE(Start(dropping));
    ASSERT_TRUE(PumpUntil([this] { return host->TermsShownFor().has_value(); }));
    host->AnswerTerms(true);
    ASSERT_TRUE(PumpUntil([this] { return Saw("BootstrapReady"); }));
    EXPECT_FALSE(Saw("LoginStateChanged"));
}

TEST_F(LocalHostTest, ReorderedEventsAllArriveAndInlineSnapshotsAreTakenInsideTheCall)
{
    auto faulty = Options();
    faulty.faults = HostFaults::Parse("reorder=1,inline=1");
    game->local = R"({"revision":1})";
    game->persistable = true;
    ASSERT_TRUE(Start(faulty));
    ASSERT_TRUE(PumpUntil([this] { return host->TermsShownFor().has_value() && Saw("TermsRequired"); }));
    host->AnswerTerms(true);
    ASSERT_TRUE(PumpUntil([this] { return Saw("BootstrapReady"); }));
    // Every event once, the first two swapped.
    ASSERT_GE(events.size(), 5U);
    EXPECT_EQ(events[0].first, "BootstrapProgress");
    EXPECT_EQ(events[1].first, "OnInitResult");
    for (const char* name :
        {"OnInitResult", "BootstrapProgress", "LoginStateChanged", "TermsRequired", "BootstrapReady"}) {
        EXPECT_EQ(Count(name), 1) << name;
    }

    // The snapshot is the one of the moment of the call, not of when the channel gets to it.
    game->local = R"({"revision":9})";
    // With inline=1 the snapshot is built inside this call and holds revision 9. Taken at a later
    // frame it would read revision 10, and the wait below would fail.
    NorvexSdk::SaveCloudNow("level_complete");
    game->local = R"({"revision":10})";
    ASSERT_TRUE(PumpUntil([this] { return Traces("host: cloud saved alice revision 9"); }));
}

TEST(HostFaultsTest, ParseListsAndRefusesNonsense)
{
    // Entries are separated by commas and take a value after the equals sign, except init-fail,
    // which stands alone.
    const HostFaults all = HostFaults::Parse(
        "delay=30,duplicate=0.5,reorder=0.5,drop=0.3,inline=0.3,save-fail=2,switch-account=1,init-fail");
    EXPECT_EQ(all.delayMs, 30);
    EXPECT_DOUBLE_EQ(all.duplicate, 0.5);
    EXPECT_DOUBLE_EQ(all.reorder, 0.5);
    EXPECT_DOUBLE_EQ(all.drop, 0.3);
    EXPECT_DOUBLE_EQ(all.inlineSnapshot, 0.3);
    EXPECT_EQ(all.saveFail, 2);
    EXPECT_EQ(all.switchAccountSeconds, std::optional<double>(1.0));
    EXPECT_TRUE(all.initFail);
    // In turn: a missing value, a negative delay, a probability above 1, text for a number, an
    // unknown name, and a fraction where a whole count is needed.
    for (const char* bad : {"delay", "delay=-1", "drop=1.5", "duplicate=x", "teleport=1", "save-fail=1.5"}) {
        EXPECT_THROW(static_cast<void>(HostFaults::Parse(bad)), platform::ArgumentError) << bad;
    }
}

} // namespace
} // namespace tarvo
