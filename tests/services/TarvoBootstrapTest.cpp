/*
 * Runs the game's start-up and account session against a scripted SDK host, and checks what the
 * player sees and what the host is told. A test first arranges configuration files, profile files
 * and the host script, then calls Start, and then sends host events by name with a JSON payload.
 * The results are read from the gate text, PlayerData, the traced lines, the log, and the ordered
 * list of calls the host received. PlayerData and AccountServices are static state, so a test that
 * starts the game a second time calls Stop and ColdStart in between.
 */
#include "BootstrapTestSupport.h"

#include "platform/Errors.h"
#include "platform/Json.h"
#include "profile/AccountProfileStore.h"
#include "profile/PlayerProfile.h"
#include "services/RedeemCoordinator.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

namespace TarvoIntegration::testing {
namespace {

using platform::LogLevel;

// Reads in binary so that line ends arrive unchanged. A file that cannot be opened gives an empty
// string rather than an error.
std::string ReadAll(const std::filesystem::path& file)
{
    std::ifstream in(file, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// Compares whole lines, so a line that merely contains the text does not count.
bool Has(const std::vector<std::string>& lines, const std::string& line)
{
    return std::find(lines.begin(), lines.end(), line) != lines.end();
}

TEST_F(BootstrapTest, OpensTheSignedInAccountOnceTheHostIsReady)
{
    Start();
    ASSERT_NE(Bootstrap(), nullptr);
    EXPECT_EQ(Gate(), "Connecting...");
    // The full list is compared, so both the order and the absence of other calls are checked. The
    // listener is in place before the host is initialized, so no early event can be missed.
    EXPECT_EQ(host->calls,
        (std::vector<std::string>{
            "setEventListener", "initialize", "installBuiltinUi", "setSnapshotProvider", "bootstrap"}));
    ASSERT_TRUE(links);
    EXPECT_EQ(links->androidGameUrl, "s");
    EXPECT_EQ(links->contactUrl, "c");
    // The account actions are already installed at this point, but the profile opens only when the
    // host reports BootstrapReady.
    EXPECT_FALSE(PlayerData::IsReady());
    EXPECT_NE(AccountServices::Redeem, nullptr);
    EXPECT_TRUE(AccountServices::Logout);

    Send("BootstrapReady");
    EXPECT_TRUE(PlayerData::IsReady());
    EXPECT_EQ(Gate(), "");
    EXPECT_TRUE(Has(traced, "session: open alice level 1"));
    ASSERT_NE(PlayerData::Store(), nullptr);
    EXPECT_EQ(PlayerData::Store()->OwnerId(), "alice");

    // Repeated and harmless events change nothing.
    const std::int32_t epoch = PlayerData::Epoch();
    Send("BootstrapReady");
    Send("LoginStateChanged");
    Send("SdkLog", "not even json");
    EXPECT_TRUE(PlayerData::IsReady());
    // An unchanged epoch and a single "open" line both show that the profile was not closed and
    // opened again behind the scenes.
    EXPECT_EQ(PlayerData::Epoch(), epoch);
    EXPECT_EQ(std::count(traced.begin(), traced.end(), "session: open alice level 1"), 1);

    // A change is saved to the cloud through the host: urgent at once, the rest later.
    ASSERT_TRUE(PlayerData::Add("Coin", 5));
    EXPECT_TRUE(Has(host->calls, "markCloudDirty:asset"));

    // Another account signs in: the session stops and stays stopped.
    host->userId = "mallory";
    // The event carries no account itself; the session compares the host's current user with the
    // one it opened for.
    Send("LoginStateChanged");
    EXPECT_EQ(Gate(), "Your session has changed. Please restart the game.");
    EXPECT_FALSE(PlayerData::IsReady());
    // Even the right account coming back does not lift the block. Only a restart does, so progress
    // is not resumed after a switch in between.
    host->userId = "alice";
    Send("BootstrapReady");
    EXPECT_FALSE(PlayerData::IsReady());
    EXPECT_EQ(Gate(), "Your session has changed. Please restart the game.");

    // Begin again while alive: nothing new.
    TarvoBootstrap* const first = Bootstrap();
    TarvoBootstrap::Begin(*tarvo::GameManager::Existing());
    Frames(1);
    EXPECT_EQ(Bootstrap(), first);
    // The same pointer alone would not reveal a second component beside the first, so the
    // components are counted too.
    EXPECT_EQ(game->engine->FindComponents<TarvoBootstrap>(true).size(), 1U);
}

// One start-up that must end blocked. The name becomes part of the test's name, so it has to be
// unique and made of letters and digits.
struct FailureRow {
    const char* name;
    // Runs before Start, to change the configuration files or the host script that start-up will
    // use.
    std::function<void(BootstrapTest&)> arrange;
    // Events the host sends after start-up, in order.
    std::vector<std::pair<std::string, std::string>> events;
    // The exact text the player must see; the trace line is expected to repeat it after "session:
    // blocked ".
    std::string gate;
    // The warning that says why, or empty when none is logged.
    std::string warning;
};

class BootstrapFailureTest : public BootstrapTest, public ::testing::WithParamInterface<FailureRow> { };

TEST_P(BootstrapFailureTest, ShowsItsGateTextAndLogsItsLine)
{
    const FailureRow& row = GetParam();
    // Must come before Start, because the configuration is read and the host initialized during
    // start-up.
    row.arrange(*this);
    Start();
    for (const auto& [name, payload] : row.events) {
        Send(name, payload);
    }
    EXPECT_EQ(Gate(), row.gate);
    EXPECT_TRUE(Bootstrap()->IsBlocked());
    EXPECT_FALSE(PlayerData::IsReady());
    EXPECT_TRUE(Has(traced, "session: blocked " + row.gate));
    if (!row.warning.empty()) {
        EXPECT_TRUE(log.Contains(LogLevel::Warning, row.warning)) << row.warning;
    } else {
        // With no expected warning the log must hold none at all, so a failure the host itself
        // reported is not logged a second time as an error of the game.
        for (const platform::LogLine& line : log.Lines()) {
            EXPECT_NE(line.level, LogLevel::Warning) << line.text;
        }
    }
}

// A string made once for the rows below, whose gate member is a std::string.
const std::string StartFailed(TarvoBootstrap::StartFailed);

// Failures before the host is running show StartFailed, and so does a result with "ok" false,
// which alone logs no warning. Events that cannot be handled after that show LoadFailed. In the
// log, an array where an object is expected counts as a syntax error, while text after a complete
// object is a format error.
INSTANTIATE_TEST_SUITE_P(Rows, BootstrapFailureTest,
    ::testing::Values(
        FailureRow{"MissingSdkConfig",
            [](BootstrapTest& fixture) {
                // A file that is absent is reported by its name. A file that is present but wrong
                // is reported by the type of the error instead.
                std::filesystem::remove(fixture.configDir / "nxsdk_direct_config.json");
            },
            {}, StartFailed, "Required game configuration is unavailable: nxsdk_direct_config.json"},
        FailureRow{"MissingHostConfig",
            [](BootstrapTest& fixture) {
                std::filesystem::remove(fixture.configDir / "tarvo_host_config.json");
            },
            {}, StartFailed, "Required game configuration is unavailable: tarvo_host_config.json"},
        FailureRow{"HostConfigNotJson",
            [](BootstrapTest& fixture) { fixture.WriteConfig("tarvo_host_config.json", "{oops"); }, {},
            StartFailed, "Bootstrap failed: JsonSyntaxError"},
        FailureRow{"RepeatedMember",
            [](BootstrapTest& fixture) {
                // The second value is the right package, so a parser that quietly keeps the last
                // of two equal members would let this start. The repeat itself has to be refused.
                fixture.WriteConfig(
                    "tarvo_host_config.json", R"({"packageName":"a","packageName":"com.tarvo.shelfsort"})");
            },
            {}, StartFailed, "Bootstrap failed: JsonSyntaxError"},
        FailureRow{"WrongPackage",
            [](BootstrapTest& fixture) {
                // Well-formed JSON with the wrong content, hence FormatError and not the syntax
                // error of the rows above.
                fixture.WriteConfig("tarvo_host_config.json", R"({"packageName":"com.other"})");
            },
            {}, StartFailed, "Bootstrap failed: FormatError"},
        FailureRow{"WrongPaymentMode",
            [](BootstrapTest& fixture) {
                // The cloud key is filled in, so that only the payment mode can be the reason for
                // the failure.
                fixture.WriteConfig(
                    "nxsdk_direct_config.json", R"({"paymentBackendMode":"CLIENT","cloudSaveDataKey":"k"})");
            },
            {}, StartFailed, "Bootstrap failed: FormatError"},
        FailureRow{"BlankCloudKey",
            [](BootstrapTest& fixture) {
                // The mode is the accepted one and the key is a single space, so a check for an
                // empty string alone would not catch it.
                fixture.WriteConfig("nxsdk_direct_config.json",
                    R"({"paymentBackendMode":"VERIFY_PURCHASE","cloudSaveDataKey":" "})");
            },
            {}, StartFailed, "Bootstrap failed: FormatError"},
        FailureRow{"HostDoesNotStart", [](BootstrapTest& fixture) { fixture.host->initializeThrows = true; },
            {}, StartFailed, "Bootstrap failed: InvalidOperationError"},
        FailureRow{"NoBuiltinUi", [](BootstrapTest& fixture) { fixture.host->builtinUi = false; }, {},
            StartFailed, "Bootstrap failed: InvalidOperationError"},
        FailureRow{"InitResultNotOk", [](BootstrapTest&) {},
            {{"OnInitResult", R"({"ok":false,"errorCode":"X"})"}}, StartFailed, ""},
        FailureRow{"ReadyWithoutAccount", [](BootstrapTest& fixture) { fixture.host->signedIn = false; },
            {{"BootstrapReady", "{}"}}, std::string(TarvoBootstrap::LoadFailed),
            "SDK session failed: InvalidOperationError"},
        FailureRow{"MalformedInitResult", [](BootstrapTest&) {}, {{"OnInitResult", "[1]"}},
            std::string(TarvoBootstrap::LoadFailed), "SDK session failed: JsonSyntaxError"},
        FailureRow{"InitResultWithTrailingText", [](BootstrapTest&) {},
            {{"OnInitResult", R"({"ok":true} x)"}}, std::string(TarvoBootstrap::LoadFailed),
            "SDK session failed: FormatError"}),
    [](const ::testing::TestParamInfo<FailureRow>& param) { return std::string(param.param.name); });

TEST_F(BootstrapTest, SignedOutWhileOpenAndStorageFailuresBlock)
{
    Start();
    Send("BootstrapReady");
    ASSERT_TRUE(PlayerData::IsReady());
    PlayerData::PaymentStorageFailed();
    EXPECT_EQ(Gate(), "Unable to save your progress. Please restart the game.");
    // Ends the blocked run completely; without this the second half would begin in a session that
    // refuses to open.
    Stop();
    ColdStart();

    // A fresh script, so the second run begins with an empty call list and the default account
    // state.
    host = std::make_shared<ScriptedHost::Script>();
    Start();
    Send("BootstrapReady");
    // Nobody being signed in ends an open session just as another account does, with the same
    // text.
    host->signedIn = false;
    Send("LoginStateChanged");
    EXPECT_EQ(Gate(), "Your session has changed. Please restart the game.");
}

// One host configuration and the links expected from it. The rows fill the expected links by
// position: store, terms, privacy, contact.
struct LinksRow {
    const char* hostConfig;
    TarvoBootstrap::Links want;
};

TEST_F(BootstrapTest, LinksComeOnlyFromALinksObject)
{
    // Links that are text, an array or absent all give empty links, and start-up still goes on.
    // Within an object each member is read by itself: a number as "storeUrl" gives an empty link,
    // while "supportUrl" beside it is still taken.
    const std::vector<LinksRow> rows{
        {R"({"packageName":"com.tarvo.shelfsort","links":"https://x"})", {}},
        {R"({"packageName":"com.tarvo.shelfsort","links":["a","b"]})", {}},
        {R"({"packageName":"com.tarvo.shelfsort"})", {}},
        {R"({"packageName":"com.tarvo.shelfsort","links":{"storeUrl":"s","termsUrl":"t","privacyUrl":"p"}})",
            {"s", "t", "p", ""}},
        {R"({"packageName":"com.tarvo.shelfsort","links":{"storeUrl":1,"supportUrl":"c"}})",
            {"", "", "", "c"}},
    };
    for (const LinksRow& row : rows) {
        WriteConfig("tarvo_host_config.json", row.hostConfig);
        // Cleared in each round, so that the check after Start proves this row delivered links and
        // not the one before.
        links.reset();
        Start();
        ASSERT_TRUE(links) << row.hostConfig;
        EXPECT_EQ(links->androidGameUrl, row.want.androidGameUrl) << row.hostConfig;
        EXPECT_EQ(links->termUrl, row.want.termUrl) << row.hostConfig;
        EXPECT_EQ(links->privacyUrl, row.want.privacyUrl) << row.hostConfig;
        EXPECT_EQ(links->contactUrl, row.want.contactUrl) << row.hostConfig;
        // Each row needs a complete start-up of its own, because the configuration is read only
        // then.
        Stop();
        ColdStart();
    }
}

TEST_F(BootstrapTest, UntrustedRedemptionResultsAreQuarantinedOnce)
{
    Start();
    Send("BootstrapReady");
    // Switched off after the session opened, so the results below are set aside instead of being
    // applied.
    AccountServices::RedeemSourceTrusted = false;
    const std::string payload = R"({"ok":true,"code":"GIFT1"})";
    Send("RedeemResult", payload);
    // The file is named by the hash of the payload, so the same payload again leads to the same
    // name and leaves one file.
    Send("RedeemResult", payload);
    // A state change is not a result, so it must not add a second file to the count below.
    Send("RedeemStateChanged", "{}");
    const std::filesystem::path folder = Profiles() / "RedeemQuarantine";
    ASSERT_TRUE(std::filesystem::exists(folder));
    std::vector<std::filesystem::path> files;
    for (const auto& entry : std::filesystem::directory_iterator(folder)) {
        if (entry.path().extension() == ".json") {
            files.push_back(entry.path());
        }
    }
    ASSERT_EQ(files.size(), 1U);
    EXPECT_EQ(files[0].filename().string(), AccountProfileStore::Hash(payload) + ".json");
    const platform::Json record = platform::Json::parse(ReadAll(files[0]));
    // The payload is kept as one string, exactly as received, and not as parsed JSON. This way
    // even a malformed payload can be recorded, and its hash still matches the file name.
    EXPECT_EQ(record.at("payload"), payload);
    EXPECT_EQ(record.at("observedOwner"), "alice");
    const std::string at = record.at("receivedAtUtc").get<std::string>();
    // The length fits a date and time with seven decimals: 19 characters up to the seconds, a
    // point, 7 digits and the Z make 28.
    EXPECT_EQ(at.size(), 28U) << at;
    EXPECT_EQ(at.back(), 'Z');
    std::vector<std::string> keys;
    for (const auto& [key, value] : record.items()) {
        keys.push_back(key);
    }
    // These names are not in alphabetical order, so the check also relies on the JSON type keeping
    // members in the order they were written.
    EXPECT_EQ(keys, (std::vector<std::string>{"payload", "observedOwner", "receivedAtUtc"}));

    // Set aside for good, so a result the host could have sent is acknowledged; the one above
    // (no request id, no valid redemption) is not.
    EXPECT_FALSE(std::any_of(host->calls.begin(), host->calls.end(),
        [](const std::string& call) { return call.starts_with("finishRedeem"); }));
    Send("RedeemResult",
        R"({"requestId":"r1","ok":true,"source":"redeem","authorityMode":"DIRECT_GAMECENTER",)"
        R"("transactionKey":"redeem:7","rewardJson":{"1":200}})");
    // The acknowledgement uses the transaction key from the payload. Without it the host would go
    // on sending a result that this session will not apply.
    EXPECT_TRUE(Has(host->calls, "finishRedeem:redeem:7"));
    // The balance is unchanged by the results: acknowledging one from an untrusted source must not
    // grant its reward.
    EXPECT_EQ(PlayerData::GetInt("Coin", 0), 100);
}

TEST_F(BootstrapTest, ClearAndRebuildStartASessionOverOnTheSameDriver)
{
    Start();
    Send("BootstrapReady");
    ASSERT_TRUE(PlayerData::IsReady());
    // Remembered so that the rebuilt session can be shown to run on this same node and not on a
    // second one.
    platform::Node* driver = game->engine->FindNode("NorvexSdkDispatcher");
    ASSERT_NE(driver, nullptr);

    Bootstrap()->ClearActiveSession();
    EXPECT_FALSE(PlayerData::IsReady());
    EXPECT_EQ(PlayerData::Store(), nullptr);
    // Clearing also takes back the account actions, so a screen cannot redeem through the session
    // that has ended.
    EXPECT_EQ(AccountServices::Redeem, nullptr);
    EXPECT_EQ(Gate(), "Connecting...");
    // The SDK's events no longer reach the cleared session.
    Send("BootstrapReady");
    EXPECT_FALSE(PlayerData::IsReady());

    NorvexSDK::NorvexSdk::ResetForColdStart();
    // Emptied so that the wait below can tell when the rebuilt session has registered a listener
    // of its own.
    host->listener.reset();
    Bootstrap()->RebuildInProcess();
    Frames(3);
    EXPECT_FALSE(AccountServices::RedeemSourceTrusted);
    // The rebuild takes an unknown number of frames, and the sleep gives it real time as well. It
    // waits for a new bootstrap, the connecting text and a listener, for at most 500 rounds of 2
    // ms or more. Running out does not fail here; the checks that follow do.
    for (int i = 0; i < 500 && (Bootstrap() == nullptr || Gate() != "Connecting..." || !host->listener);
         ++i) {
        Frames(1);
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    Frames(3);
    EXPECT_EQ(game->engine->FindNode("NorvexSdkDispatcher"), driver);
    Send("BootstrapReady");
    EXPECT_TRUE(PlayerData::IsReady());
    // After a rebuild in process redemption results are never applied.
    Send("RedeemResult", R"({"ok":true})");
    // The result has no request id or key, yet it is set aside like the others, which shows the
    // rebuilt session still treats the source as untrusted.
    EXPECT_TRUE(std::filesystem::exists(Profiles() / "RedeemQuarantine"));
}

TEST_F(BootstrapTest, ASignOutHoldsTheSessionAndDropsLaterEvents)
{
    host->restarts = true;
    Start();
    Send("BootstrapReady");
    ASSERT_TRUE(PlayerData::IsReady());
    ASSERT_TRUE(AccountServices::Logout);
    // Called the way a screen calls it: the action itself is reset while it runs.
    AccountServices::Logout();
    EXPECT_TRUE(Has(host->calls, "signOut"));
    EXPECT_TRUE(Has(host->calls, "restartApplication"));
    EXPECT_FALSE(PlayerData::IsReady());
    EXPECT_EQ(PlayerData::Store(), nullptr);
    // A sign-out the player asked for shows the connecting text, not the message about a changed
    // session.
    EXPECT_EQ(Gate(), "Connecting...");
    // The host restarts the app; whatever it still sends meanwhile changes nothing.
    Send("BootstrapReady");
    // On an open session this event could end in the "session has changed" block; after a sign-out
    // it has to be dropped.
    Send("LoginStateChanged");
    EXPECT_FALSE(PlayerData::IsReady());
    EXPECT_EQ(Gate(), "Connecting...");
}

TEST_F(BootstrapTest, PauseAndDestroyTellTheHost)
{
    Start();
    Send("BootstrapReady");
    game->engine->SetAppPaused(true);
    game->engine->SetAppPaused(false);
    Stop();
    // Takes the last four calls, as start-up has filled the list before them. Pausing makes two
    // calls, pause and stop; resuming makes one, and Stop adds the destroy.
    const std::vector<std::string> tail(host->calls.end() - 4, host->calls.end());
    EXPECT_EQ(tail, (std::vector<std::string>{"onHostPause", "onHostStop", "onHostResume", "onHostDestroy"}));
    EXPECT_EQ(TarvoBootstrap::Instance(), nullptr);
}

// A profile whose live file is refused; the backup, when good, is one generation older.
void DamageLive(const std::filesystem::path& profiles, const std::string& owner, bool backupToo)
{
    // A profile is named by the hash of its owner, and the backup has the same name with ".bak"
    // added: hash.json and hash.json.bak.
    const std::filesystem::path live = profiles / (AccountProfileStore::Hash(owner) + ".json");
    // The temporary stream closes at the end of the statement, so the text is on disk before the
    // game opens the file.
    std::ofstream(live, std::ios::trunc) << "not a profile";
    if (backupToo) {
        std::ofstream(live.string() + ".bak", std::ios::trunc) << "not a profile either";
    }
}

TEST_F(BootstrapTest, ADamagedLiveFileOpensOnItsBackupWithoutCloudCopy)
{
    {
        // Two updates are needed to get a backup: the second writes level 8 to the live file and
        // leaves level 7 as the backup. The inner scope closes this store before the files are
        // damaged.
        AccountProfileStore store(Profiles().string(), "alice");
        store.Update([](platform::Json& doc) { doc["integers"]["Level"] = 7; }, true);
        store.Update([](platform::Json& doc) { doc["integers"]["Level"] = 8; }, true);
    }
    DamageLive(Profiles(), "alice", false);
    Start();
    Send("BootstrapReady");
    EXPECT_TRUE(PlayerData::IsReady());
    // Level 7 proves that the backup was read; 8 was in the damaged file, and a new profile would
    // show 1.
    EXPECT_TRUE(Has(traced, "session: open alice level 7"));
    // A restored backup is worth only a toast. The dialog is kept for the case where nothing could
    // be read.
    EXPECT_TRUE(Has(toasts, std::string(TarvoBootstrap::BackupRestored)));
    EXPECT_TRUE(dialogs.empty());
}

TEST_F(BootstrapTest, LiveAndBackupBothDamagedAreKeptAndANewProfileOpensAfterADialog)
{
    {
        AccountProfileStore store(Profiles().string(), "alice");
        store.Update([](platform::Json& doc) { doc["integers"]["Level"] = 7; }, true);
        store.Update([](platform::Json& doc) { doc["integers"]["Level"] = 8; }, true);
    }
    DamageLive(Profiles(), "alice", true);
    Start();
    Send("BootstrapReady");
    EXPECT_TRUE(PlayerData::IsReady());
    // Level 1 is a new profile, as neither the 8 of the live file nor the 7 of the backup can be
    // recovered.
    EXPECT_TRUE(Has(traced, "session: open alice level 1"));
    const std::string live = (Profiles() / (AccountProfileStore::Hash("alice") + ".json")).string();
    // Both unreadable files are kept under a new name, so the new profile does not overwrite them.
    EXPECT_TRUE(std::filesystem::exists(live + ".damaged"));
    EXPECT_TRUE(std::filesystem::exists(live + ".bak.damaged"));
    ASSERT_EQ(dialogs.size(), 1U);
    EXPECT_EQ(dialogs[0],
        std::string(TarvoBootstrap::UnreadableTitle) + " / "
            + std::string(TarvoBootstrap::UnreadableMessage));
}

TEST_F(BootstrapTest, ADamagedLegacyClaimDoesNotLockTheAccountOut)
{
    // Opening a file for writing does not create its folder, and no session has made it yet.
    std::filesystem::create_directories(Profiles());
    // A SHA-256 in hex has 64 digits, so "0000" can never match the payload.
    std::ofstream(Profiles() / "legacy-claim.json") << R"({"payload":"{}","sha256":"0000"})";
    Start();
    Send("BootstrapReady");
    EXPECT_TRUE(PlayerData::IsReady());
    // The failed import is logged and skipped, and the account opens as if there were nothing to
    // import.
    EXPECT_TRUE(log.Contains(LogLevel::Warning, "Legacy import skipped: FormatError"));
    EXPECT_EQ(Gate(), "");
}

TEST_F(BootstrapTest, TheSnapshotProviderWorksOnTheSignedInAccountOnly)
{
    Start();
    // The provider is given to the host during start-up, so it can be asked for a snapshot before
    // BootstrapReady.
    ASSERT_TRUE(host->snapshot);
    // Built on the main thread (inline here), binding the account on first use.
    const std::string built = host->snapshot->buildSnapshot();
    EXPECT_NE(built.find("\"ownerId\":\"alice\""), std::string::npos);
    Send("BootstrapReady");
    host->userId = "mallory";
    // Throws rather than returning the profile of alice to a host that now has another user signed
    // in.
    EXPECT_THROW(static_cast<void>(host->snapshot->buildSnapshot()), platform::InvalidOperationError);
}

} // namespace
} // namespace TarvoIntegration::testing
