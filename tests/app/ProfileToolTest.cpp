// The profile support tool as a support engineer runs it: on whole, damaged and foreign files.

#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include <gtest/gtest.h>

#include "app/ProgramRun.h"

#include "platform/Json.h"
#include "platform/Sha256.h"

namespace {

using platform::Json;

using ToolRun = tarvo::apptest::ProgramRun;

// Messages on standard error are merged into the output so that tests can check them. The shell
// splits the arguments, so a path with a space would need quotes.
ToolRun RunTool(const std::string& arguments)
{
    return tarvo::apptest::RunProgram(
        std::string(TARVO_BINARY_DIR) + "/tarvo-profile " + arguments + " 2>&1");
}

// Binary mode keeps the bytes unchanged, which matters because they may be hashed as a payload. A
// missing fixture gives an empty string.
std::string ReadFixture(const std::string& name)
{
    std::ifstream in(std::string(TARVO_FIXTURES_DIR) + "/profile/" + name, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// The payload is stored as a JSON string, not as a nested object, and the hash covers exactly that
// string. Changing a byte of it afterwards breaks the checksum even where the JSON stays valid.
std::string Envelope(const std::string& payload)
{
    Json envelope = Json::object();
    envelope["sha256"] = platform::Sha256Hex(payload);
    envelope["payload"] = payload;
    return platform::WriteCompact(envelope);
}

// Each test starts with a freshly parsed document and an empty folder. It edits the document if
// needed, wraps it with Envelope, writes it with Put and passes the returned path to the tool.
class ProfileToolTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        directory = std::filesystem::path(::testing::TempDir())
            / ("tarvo-profile-tool-" + std::to_string(::getpid()));
        std::filesystem::create_directories(directory);
        document = platform::ReadJson(ReadFixture("v3_with_receipts.json")).value;
    }
    void TearDown() override { std::filesystem::remove_all(directory); }

    // A file named as the game names it: the hash of the owner id.
    std::string Put(
        const std::string& text, const std::string& owner = "player-7", const std::string& suffix = "")
    {
        // The suffix follows .json, so ".bak" gives a name ending in .json.bak. The owner sets the
        // file name and nothing in the text, which lets a test store one account's profile under
        // another's name. A second call with the same owner and suffix replaces the file.
        const std::string path = (directory / (platform::Sha256Hex(owner) + ".json" + suffix)).string();
        std::ofstream(path, std::ios::binary) << text;
        return path;
    }

    std::filesystem::path directory;
    Json document;
};

TEST_F(ProfileToolTest, CheckAcceptsAWholeFileAndSummarisesIt)
{
    const ToolRun run = RunTool("check " + Put(Envelope(platform::WriteCompact(document))));
    EXPECT_EQ(run.exitCode, 0) << run.output;
    // Matches the whole output, so an added warning or a changed count fails the test.
    EXPECT_EQ(run.output,
        "ok: owner player-7, schema 3, revision 42, 4 applied, 1 pending, 2 purchases (1 granted), 2 "
        "redemptions\n");
}

TEST_F(ProfileToolTest, CheckNamesTheFirstBrokenRule)
{
    const std::string payload = platform::WriteCompact(document);
    Json lives = document;
    // This document is put in an envelope after the change, so its checksum is right and the check
    // gets as far as the counter rule.
    lives["integers"]["Lives"] = 9;
    std::string changed = Envelope(payload);
    // Turns 1620 into 7620 after the hash was taken. Swapping one digit for another keeps the JSON
    // well formed, so the fault shows up as a checksum mismatch and not as a syntax error.
    changed[changed.find("1620")] = '7';
    const std::string whole = Envelope(payload);

    // Each row spoils one thing in an otherwise whole file. The expected text is a beginning, not
    // the full message, so the torn file can leave the parser's details open.
    const struct {
        const char* name;
        std::string text;
        std::string owner;
        std::string expected;
    } cases[] = {
        {"changed payload", changed, "player-7", "broken: FormatError: Profile checksum mismatch."},
        {"broken counter rule", Envelope(platform::WriteCompact(lives)), "player-7",
            "broken: FormatError: Invalid progress or lives."},
        {"torn file", whole.substr(0, whole.size() / 2), "player-7", "broken: JsonSyntaxError: "},
        {"two envelopes", whole + whole, "player-7", "broken: FormatError: Trailing JSON content."},
        {"another account's name", whole, "player-8",
            "broken: InvalidOperationError: Profile account mismatch."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string path = Put(c.text, c.owner);
        const ToolRun run = RunTool("check " + path);
        EXPECT_EQ(run.exitCode, 1) << run.output;
        // The message must begin with the path, so that a broken file can be told from others.
        EXPECT_EQ(run.output.rfind(path + ": " + c.expected, 0), 0U) << run.output;
        std::filesystem::remove(path);
    }
}

TEST_F(ProfileToolTest, CheckReadsBackupsAndOlderVersions)
{
    const ToolRun backup
        = RunTool("check " + Put(Envelope(platform::WriteCompact(document)), "player-7", ".bak"));
    EXPECT_EQ(backup.exitCode, 0) << backup.output;

    // The fixture goes in as it was read, without being parsed and written again, so the tool
    // meets the old form itself.
    const ToolRun old = RunTool("check " + Put(Envelope(ReadFixture("v1_with_intent.json"))));
    EXPECT_EQ(old.exitCode, 0) << old.output;
    // An old version is accepted, not reported as broken, and the summary names the version found
    // in the file.
    EXPECT_NE(old.output.find("(stored as 1)"), std::string::npos) << old.output;
}

TEST_F(ProfileToolTest, ShowPrintsCountersRewardsPurchasesAndRedemptions)
{
    const ToolRun run = RunTool("show " + Put(Envelope(platform::WriteCompact(document))));
    ASSERT_EQ(run.exitCode, 0) << run.output;
    // The spaces belong to the expected text and pin the column layout. The recovery time is
    // matched only as far as the year, and the last entry spans two lines, so level:1 must come
    // directly below its heading.
    for (const char* expected : {"  Coin                     1620\n", "  StampProgress1           3\n",
             "  spin:12                  50 coins\n", "  LivesRecoveryTime        2024-",
             "  a1b2c3d4e5f60718293a4b5c6d7e8f90\n", "    state                  GRANTED as GPA.1111\n",
             "  GPA.1111                 coins_small: 520 coins", "  redeem:WELCOME-1\n",
             "Applied transactions (4)\n  level:1\n"}) {
        EXPECT_NE(run.output.find(expected), std::string::npos) << expected << "\nin\n" << run.output;
    }
}

TEST_F(ProfileToolTest, ShowOfABrokenFileSaysWhyAndFails)
{
    // An empty object is valid JSON, so the failure comes from the missing envelope fields and not
    // from the parser.
    const ToolRun run = RunTool("show " + Put("{}"));
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_NE(run.output.find("broken: FormatError: String required."), std::string::npos) << run.output;
}

TEST_F(ProfileToolTest, BadUsageExplainsAndExitsWithTwo)
{
    // No command, an unknown one, a missing path, a file that does not exist and one argument too
    // many. They all exit with 2, which keeps a wrong call apart from a broken profile, which
    // exits with 1.
    for (const std::string arguments : {"", "repair x", "check", "check /no/such/file", "show a b"}) {
        SCOPED_TRACE(arguments);
        const ToolRun run = RunTool(arguments);
        EXPECT_EQ(run.exitCode, 2) << run.output;
        EXPECT_NE(run.output.find("Usage"), std::string::npos) << run.output;
    }
}

} // namespace
