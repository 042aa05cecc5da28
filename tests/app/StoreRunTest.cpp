// The store as a player runs it: scripted purchases, gift codes and sign-outs through the real
// screens against LocalHost, and the host's audit of what was sold against what was granted,
// also under a hostile host and a game killed at random moments.

#include <gtest/gtest.h>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cctype>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <sstream>
#include <string>
#include <thread>

#include "ProgramRun.h"

namespace {

namespace fs = std::filesystem;
using tarvo::apptest::ProgramRun;
using tarvo::apptest::RunProgram;

// Plays scripted store sessions in the real game process, then asks tarvo-host to audit the data
// they left. Each test gets its own scratch folder, and the data folder inside it carries
// purchases, codes and profiles from one process to the next. Game builds the shell command, Play
// runs it and keeps standard output, and Audit reads the same folder for the same account. Order
// matters: an audit describes the runs before it, and a --settle run must come after the run whose
// loose ends it ties up.
class StoreRun : public testing::Test {
protected:
    void SetUp() override
    {
        // The test name and process id together keep tests that run at the same time out of each
        // other's data.
        scratch = fs::temp_directory_path()
            / ("tarvo-store-test-"
                + std::string(testing::UnitTest::GetInstance()->current_test_info()->name()) + "-"
                + std::to_string(::getpid()));
        fs::remove_all(scratch);
        fs::create_directories(scratch);
    }
    void TearDown() override { fs::remove_all(scratch); }

    // Leaves redirection to the caller: Play drops standard error, the flag test merges it, and
    // the kill test puts exec in front. The account must stay the one Audit names, or the audit
    // would look at a different player.
    [[nodiscard]] std::string Game(const std::string& arguments) const
    {
        std::ostringstream command;
        // With no display variables and a dummy audio driver, the run needs neither a screen nor a
        // sound device.
        command << "env -u DISPLAY -u WAYLAND_DISPLAY SDL_AUDIODRIVER=dummy '"
                << (fs::path(TARVO_BINARY_DIR) / "tarvo").string() << "' --headless --assets-dir '"
                << TARVO_ASSETS_DIR << "' --data-dir '" << (scratch / "data").string() << "' --account a "
                << arguments;
        return command.str();
    }
    // Tests compare this output as a whole, so log text on standard error must stay out of it.
    ProgramRun Play(const std::string& arguments) const
    {
        std::ostringstream command;
        command << Game(arguments) << " 2>/dev/null";
        return RunProgram(command.str());
    }
    ProgramRun Audit() const
    {
        std::ostringstream command;
        command << "'" << (fs::path(TARVO_BINARY_DIR) / "tarvo-host").string() << "' audit --data-dir '"
                << (scratch / "data").string() << "' --account a 2>&1";
        return RunProgram(command.str());
    }

    fs::path scratch;
};

TEST_F(StoreRun, BadStoreFlagsExitTwoWithTheReason)
{
    const struct {
        const char* arguments;
        const char* message;
    } cases[] = {
        {"--host-pay maybe", "--host-pay needs approve, cancel, pending, fail or refuse"},
        {"--repeat 0", "--repeat needs a whole number from 1 to 100000"},
        {"--buy", "--buy needs a value"},
        {"--host-hostile x", "--host-hostile needs a whole number (the seed)"},
        {"--host-pending-seconds -1", "--host-pending-seconds needs a number of seconds from 0 to 86400"},
    };
    for (const auto& c : cases) {
        // Goes round Play, which would throw away a message on standard error.
        std::ostringstream command;
        command << Game(c.arguments) << " 2>&1";
        const ProgramRun run = RunProgram(command.str());
        EXPECT_EQ(run.exitCode, 2) << c.arguments;
        EXPECT_NE(run.output.find(c.message), std::string::npos) << run.output;
    }
}

TEST_F(StoreRun, ABuyIsPaidGrantedAndAcknowledged)
{
    const ProgramRun run = Play("--buy coins_500");
    EXPECT_EQ(run.exitCode, 0);
    // The whole output is compared, so an extra toast or a second grant fails. 600 is the 100
    // coins at the start plus 500.
    EXPECT_EQ(run.output,
        "> buy coins_500\ntoast: Payment successful\ntoast: coin +500\ncoins 600 hints 1 shuffles 1 freezes "
        "1\n");
    const ProgramRun audit = Audit();
    EXPECT_EQ(audit.exitCode, 0);
    // The audit reaches 600 from its own sums and also reads 600 as the actual balance; the two
    // must agree.
    EXPECT_EQ(audit.output,
        "purchases: verified 1 granted 1 unacknowledged 0 forged 0\n"
        "redemptions: accepted 0 granted 0 quarantined 0 forged 0\ncoins: expected 600 actual 600\n"
        "redemptions: unacknowledged 0\n");
}

TEST_F(StoreRun, GiftCodesAreRedeemedOnceAndTheirErrorsTold)
{
    // The second WELCOME is in lower case and still counts as used, so case does not make a new
    // code. Refused codes leave the exit code at 0, and the balance shows one grant: 100 + 200 =
    // 300.
    const ProgramRun run
        = Play("--redeem WELCOME --redeem welcome --redeem OLDGIFT --redeem ENDED --redeem NOPE");
    EXPECT_EQ(run.exitCode, 0);
    EXPECT_EQ(run.output,
        "> redeem WELCOME\ntoast: Redeemed successfully\ntoast: coin +200\n"
        "> redeem welcome\ntoast: You have already used this gift code\n"
        "> redeem OLDGIFT\ntoast: This gift code has expired\n"
        "> redeem ENDED\ntoast: This gift code event has ended\n"
        "> redeem NOPE\ntoast: This gift code is not valid\n"
        "coins 300 hints 1 shuffles 1 freezes 1\n");
    // The codes never reach the host's files or the profiles.
    int files = 0;
    for (const auto& entry : fs::recursive_directory_iterator(scratch / "data")) {
        if (!entry.is_regular_file()) {
            continue;
        }
        ++files;
        std::ifstream in(entry.path(), std::ios::binary);
        std::string text{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
        for (char& c : text) {
            // Lower case on both sides finds a code however it was typed or stored.
            c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        }
        EXPECT_EQ(text.find("welcome"), std::string::npos) << entry.path();
        EXPECT_EQ(text.find("oldgift"), std::string::npos) << entry.path();
    }
    // Without at least one file read, the searches above would pass by looking at nothing.
    EXPECT_GT(files, 0);
}

TEST_F(StoreRun, TheStoreListsItsCardsAndASignOutRebuildsTheSession)
{
    // The steps run in the order given, so the purchase goes through the session that was rebuilt
    // after signing out.
    const ProgramRun run = Play("--store --sign-out --buy starter_pack");
    EXPECT_EQ(run.exitCode, 0);
    EXPECT_NE(run.output.find("> store\nstore: revision 1 offers 5\ncard 1: coins_500 $4.99 500 Coins\n"
                              "card 2: coins_1200 $9.99 1200 Coins, 2 Hints\n"),
        std::string::npos)
        << run.output;
    EXPECT_NE(
        run.output.find("> sign-out\nsigned out: rebuilt\n> buy starter_pack\ntoast: Payment successful\n"),
        std::string::npos)
        << run.output;
    // The pack's effect is read from the balance: 200 coins over the starting 100, and a second
    // freeze.
    EXPECT_NE(run.output.find("coins 300 hints 1 shuffles 1 freezes 2\n"), std::string::npos) << run.output;
}

TEST_F(StoreRun, LostAcknowledgementsAreSettledByTheNextRun)
{
    ASSERT_EQ(Play("--host-drop-acks --buy coins_500").exitCode, 0);
    // The player already has the goods; only the acknowledgement is open. That is the state the
    // next run has to clear.
    EXPECT_NE(
        Audit().output.find("purchases: verified 1 granted 1 unacknowledged 1 forged 0"), std::string::npos);
    const ProgramRun settle = Play("--settle");
    // Settling grants nothing more: a second grant would show 1100 coins here, and a toast would
    // break the exact match.
    EXPECT_EQ(settle.output, "> settle\ncoins 600 hints 1 shuffles 1 freezes 1\n");
    const ProgramRun audit = Audit();
    EXPECT_EQ(audit.exitCode, 0);
    EXPECT_NE(
        audit.output.find("purchases: verified 1 granted 1 unacknowledged 0 forged 0"), std::string::npos);
}

TEST_F(StoreRun, AGiftCodeWhoseAcknowledgementWasLostIsSentAgainAndGrantedOnce)
{
    ASSERT_EQ(Play("--host-drop-acks --redeem WELCOME").exitCode, 0);
    EXPECT_NE(Audit().output.find("redemptions: unacknowledged 1\n"), std::string::npos);
    const ProgramRun settle = Play("--settle");
    // Sending the code again must not pay again; a second grant would make this 500 coins instead
    // of 300.
    EXPECT_EQ(settle.output, "> settle\ncoins 300 hints 1 shuffles 1 freezes 1\n");
    const ProgramRun audit = Audit();
    EXPECT_EQ(audit.exitCode, 0) << audit.output;
    EXPECT_NE(
        audit.output.find("redemptions: accepted 1 granted 1 quarantined 0 forged 0\n"), std::string::npos)
        << audit.output;
    EXPECT_NE(audit.output.find("redemptions: unacknowledged 0\n"), std::string::npos) << audit.output;
}

TEST_F(StoreRun, TheAuditNamesAQuarantineRecordItCannotRead)
{
    // A good redemption comes first, so the audit has a real grant to count beside the torn
    // record.
    ASSERT_EQ(Play("--redeem WELCOME").exitCode, 0);
    const fs::path folder = scratch / "data" / "TarvoProfiles" / "RedeemQuarantine";
    fs::create_directories(folder);
    // The text stops in the middle of an escaped string, like a write cut short, so it cannot
    // parse as JSON.
    std::ofstream(folder / "torn.json") << "{\"payload\": \"{\\\"transac";
    const ProgramRun audit = Audit();
    // The use was granted, so the sums still hold; the torn record is named, not silently passed over.
    EXPECT_EQ(audit.exitCode, 0) << audit.output;
    EXPECT_NE(
        audit.output.find("redemptions: accepted 1 granted 1 quarantined 0 forged 0\n"), std::string::npos)
        << audit.output;
    // Only the start of the message is pinned; the parser's reason after the colon is left open.
    EXPECT_NE(audit.output.find("audit: quarantine record torn.json not readable: "), std::string::npos)
        << audit.output;
}

TEST_F(StoreRun, AHostileHostGrantsNothingTwiceAndNothingForged)
{
    const ProgramRun run
        = Play("--host-hostile 7 --buy coins_500 --redeem WELCOME --redeem BOOST3 --repeat 12");
    EXPECT_EQ(run.exitCode, 0);
    // Shows that the host reported interfering; otherwise the test could pass on an ordinary run.
    EXPECT_NE(run.output.find("hostile: injected "), std::string::npos);
    // The settling run faces a hostile host too, with another seed, so recovery is tested under
    // the same pressure.
    ASSERT_EQ(Play("--host-hostile 8 --settle").exitCode, 0);
    const ProgramRun audit = Audit();
    EXPECT_EQ(audit.exitCode, 0) << audit.output;
    // --repeat 12 plays the purchase 12 times, so 12 verified and 12 granted means none was lost
    // or doubled.
    EXPECT_NE(
        audit.output.find("purchases: verified 12 granted 12 unacknowledged 0 forged 0"), std::string::npos)
        << audit.output;
}

TEST_F(StoreRun, KillingTheGameAtRandomMomentsLosesAndDoublesNothing)
{
    // The fixed seed repeats the waits, but where in its work the game dies still depends on the
    // machine's speed.
    std::mt19937 random(14);
    std::uniform_int_distribution<int> wait(150, 1200);
    std::ostringstream line;
    // exec replaces the shell, and env in turn becomes the game, so the forked process id is the
    // game's own. Without it, SIGKILL could hit just the shell and leave the game running on the
    // data folder.
    line << "exec " << Game("--buy coins_500 --redeem BOOST3 --repeat 200") << " >/dev/null 2>&1";
    const std::string command = line.str();
    // All 8 rounds use one data folder, so each game starts from whatever the last kill left. The
    // counter hides the kill function, hence the :: on the call.
    for (int kill = 0; kill < 8; ++kill) {
        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            ::execl("/bin/sh", "sh", "-c", command.c_str(), static_cast<char*>(nullptr));
            ::_exit(127);
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(wait(random)));
        ::kill(child, SIGKILL);
        // Waiting for the child makes sure it is gone before the next round opens the same files.
        int status = 0;
        ::waitpid(child, &status, 0);
    }
    // One undisturbed run finishes what the last kill interrupted, before anything is counted.
    ASSERT_EQ(Play("--settle").exitCode, 0);
    const ProgramRun audit = Audit();
    // How many purchases got through depends on timing, so the audit's exit code is the verdict
    // here, not fixed counts.
    EXPECT_EQ(audit.exitCode, 0) << audit.output;
}

} // namespace
