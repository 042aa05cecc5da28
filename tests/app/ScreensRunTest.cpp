// The settings and wheel screens end to end, as a player reaches them in the real game binary:
// a spin kept by the bot is spun and credited once, a switch stays off after a restart, the quit
// button ends the run, the support link reaches the opener unchanged, and an operation the screen
// does not offer fails the run; the store button shows LocalHost's offers, the store page's buy
// controls open them, and a sign-out is reported once the next session is open.

#include "ProgramRun.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>
#include <string>
#include <thread>

namespace tarvo {
namespace {

using apptest::RunProgram;

// Runs of the real program within one test share the data folder, so each acts as a restart of the
// one before and sees what it saved. Tests do not share anything, as each has its own folder.
class ScreensRun : public ::testing::Test {
protected:
    // The folder is made while the fixture is constructed, before the test body runs. Two random
    // numbers in the name make a clash between parallel runs unlikely.
    std::filesystem::path dir = [] {
        std::random_device seed;
        auto path = std::filesystem::temp_directory_path()
            / ("tarvo-screens-" + std::to_string(seed()) + std::to_string(seed()));
        std::filesystem::create_directories(path);
        return path;
    }();
    void TearDown() override
    {
        // With an error code the removal does not throw, so trouble in cleaning up does not fail a
        // test that passed.
        std::error_code ignored;
        std::filesystem::remove_all(dir, ignored);
    }
    apptest::ProgramRun Tarvo(const std::string& arguments) const
    {
        // The two directory macros are string literals that the compiler joins with the text
        // around them. Standard error is dropped, so tests see standard output alone, and a run
        // that hangs ends after 120 seconds with code 124.
        return RunProgram("timeout 120 '" TARVO_BINARY_DIR "/tarvo' --assets-dir '" TARVO_ASSETS_DIR
                          "' --data-dir '"
            + (dir / "data").string() + "' " + arguments + " 2>/dev/null");
    }
    // Returns the last line with the prefix, so a state printed several times counts by its final
    // value. Without a match the result is empty.
    static std::string Line(const std::string& output, const std::string& prefix)
    {
        std::istringstream lines(output);
        std::string line;
        std::string found;
        while (std::getline(lines, line)) {
            if (line.starts_with(prefix)) {
                found = line;
            }
        }
        return found;
    }
};

TEST_F(ScreensRun, AKeptSpinIsSpunOnceAndTheSwitchesAndLinksWork)
{
    const auto played = Tarvo("--headless --autoplay --levels 10 --seed 1 --keep-spin");
    ASSERT_EQ(played.exitCode, 0) << played.output;
    EXPECT_NE(played.output.find("won 10 of 10"), std::string::npos) << played.output;
    // The bot must leave its spins unclaimed, or the runs below would have nothing to spin.
    EXPECT_EQ(played.output.find("claim spin:"), std::string::npos) << played.output;

    // The run needs enough frames for the spin to be credited, since the line must end in "claimed
    // yes".
    const auto spun = Tarvo("--headless --screen wheel --press FreeSpin --frames 360");
    ASSERT_EQ(spun.exitCode, 0) << spun.output;
    EXPECT_EQ(Line(spun.output, "wheel: "), "wheel: key spin:3 segment 0 claimed yes") << spun.output;
    // The next openings serve the next kept spins, the first pending each time.
    for (const char* key : {"spin:6", "spin:9"}) {
        const auto next = Tarvo("--headless --screen wheel --press FreeSpin --frames 360");
        EXPECT_NE(
            Line(next.output, "wheel: ").find(std::string("wheel: key ") + key + " "), std::string::npos)
            << next.output;
        EXPECT_NE(Line(next.output, "wheel: ").find("claimed yes"), std::string::npos) << next.output;
    }
    // Ten levels left the keys spin:3, spin:6 and spin:9, and the three runs above used them up.
    // The wheel must now stay hidden, which also shows that no spin was served twice.
    const auto none = Tarvo("--headless --screen wheel --frames 5");
    EXPECT_EQ(none.exitCode, 1) << none.output;
    EXPECT_NE(none.output.find("screen: wheel not shown"), std::string::npos) << none.output;

    const auto toggled = Tarvo("--headless --screen settings --press ToggleMusic --frames 5");
    ASSERT_EQ(toggled.exitCode, 0) << toggled.output;
    // A new process reads the switch, so "music=off" must have come from the data folder.
    const auto again = Tarvo("--headless --screen settings --frames 5");
    EXPECT_EQ(Line(again.output, "settings: "), "settings: music=off sound=on haptic=on") << again.output;

    // No frame limit is given: the button has to end the run itself, or the time limit would end
    // it with 124.
    const auto quit = Tarvo("--headless --screen settings --press QuitGame");
    EXPECT_EQ(quit.exitCode, 0) << quit.output;

    const std::filesystem::path recorder = dir / "rec";
    {
        std::ofstream out(recorder);
        out << "#!/bin/sh\nprintf '%s\\n' \"$#\" \"$@\" > '" << (dir / "args.tmp").string() << "'\nmv '"
            << (dir / "args.tmp").string() << "' '" << (dir / "args").string() << "'\n";
    }
    // The script must be executable to be started as a program, and the block above has closed it
    // by now.
    std::filesystem::permissions(recorder, std::filesystem::perms::owner_all);
    const auto contact = Tarvo(
        "--headless --screen settings --press ContactUs --frames 5 --opener '" + recorder.string() + "'");
    ASSERT_EQ(contact.exitCode, 0) << contact.output;
    // The opener can still be running when the game has ended, so the file is awaited for up to 10
    // seconds.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (!std::filesystem::exists(dir / "args") && std::chrono::steady_clock::now() < deadline) {
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    std::ifstream args(dir / "args");
    std::ostringstream text;
    text << args.rdbuf();
    // The leading 1 is the argument count: the link arrived as one argument, with nothing split
    // off or added.
    EXPECT_EQ(text.str(), "1\nmailto:support@tarvo.example\n");

    const auto restore = Tarvo("--headless --screen settings --press Restore --frames 5");
    EXPECT_NE(
        restore.output.find("toast: Purchases are restored automatically after sign-in."), std::string::npos)
        << restore.output;
    const auto broken = Tarvo("--headless --screen settings --press ContactUs --frames 5 --opener '"
        + (dir / "no-such-opener").string() + "'");
    // A link that cannot be opened is told to the player and does not fail the run.
    EXPECT_EQ(broken.exitCode, 0) << broken.output;
    EXPECT_NE(broken.output.find("toast: This link is currently unavailable."), std::string::npos)
        << broken.output;

    // FreeSpin belongs to the wheel. Pressing it on the settings screen must fail the run, so a
    // mistyped control cannot pass unnoticed.
    const auto missing = Tarvo("--headless --screen settings --press FreeSpin");
    EXPECT_EQ(missing.exitCode, 1) << missing.output;
    EXPECT_NE(missing.output.find("press: FreeSpin not available"), std::string::npos) << missing.output;
}

TEST_F(ScreensRun, TheStoreButtonShowsLocalHostsCards)
{
    const auto shown = Tarvo("--headless --screen store --frames 5");
    ASSERT_EQ(shown.exitCode, 0) << shown.output;
    // The shipped catalog of LocalHost has five offers.
    EXPECT_EQ(Line(shown.output, "store: "), "store: panel open cards 5") << shown.output;

    const auto closed = Tarvo("--headless --screen store --press CloseIfOpen --frames 5");
    ASSERT_EQ(closed.exitCode, 0) << closed.output;
    // Closing hides the panel but keeps its cards, so the count stays at 5.
    EXPECT_EQ(Line(closed.output, "store: "), "store: panel closed cards 5") << closed.output;

    const auto missing = Tarvo("--headless --screen store --press Restore --frames 5");
    EXPECT_EQ(missing.exitCode, 1) << missing.output;
    EXPECT_NE(missing.output.find("press: Restore not available"), std::string::npos) << missing.output;

    // An unknown screen is a usage error with code 2, unlike a control missing from a known
    // screen, which gives 1.
    const auto unknown = Tarvo("--headless --screen shop");
    EXPECT_EQ(unknown.exitCode, 2) << unknown.output;
}

TEST_F(ScreensRun, TheStorePagesBuyControlsOpenTheStore)
{
    const auto page = Tarvo("--headless --screen store-page --frames 5");
    ASSERT_EQ(page.exitCode, 0) << page.output;
    EXPECT_EQ(Line(page.output, "store page: "), "store page: gift 1 coins 3 lives 3 panel closed")
        << page.output;
    // Six controls, one result: each starts from a new run with the panel closed and must end with
    // it open. A toast would mean that the press was answered with a message, so none is allowed.
    for (const char* control : {"GiftPackageView.Purchase", "CoinPackageView.Purchase",
             "LifePackageView.Purchase", "OpenStore", "FreeCoin", "RemoveAds"}) {
        SCOPED_TRACE(control);
        const auto pressed
            = Tarvo(std::string("--headless --screen store-page --press ") + control + " --frames 60");
        ASSERT_EQ(pressed.exitCode, 0) << pressed.output;
        EXPECT_EQ(Line(pressed.output, "store page: "), "store page: gift 1 coins 3 lives 3 panel open")
            << pressed.output;
        EXPECT_EQ(pressed.output.find("toast: "), std::string::npos) << pressed.output;
    }
    // The presses are expected to act in the order given. The panel is opened and closed again
    // before Restore, so the final state must read closed.
    const auto restore = Tarvo(
        "--headless --screen store-page --press OpenStore --press CloseIfOpen --press Restore --frames 5");
    ASSERT_EQ(restore.exitCode, 0) << restore.output;
    EXPECT_NE(
        restore.output.find("toast: Purchases are restored automatically after sign-in."), std::string::npos)
        << restore.output;
    EXPECT_EQ(Line(restore.output, "store page: "), "store page: gift 1 coins 3 lives 3 panel closed")
        << restore.output;
}

TEST_F(ScreensRun, ASignOutInTheSettingsIsReportedOnceTheNextSessionIsOpen)
{
    const auto signedOut = Tarvo("--headless --screen settings --press Logout --frames 5");
    ASSERT_EQ(signedOut.exitCode, 0) << signedOut.output;
    const std::size_t first = signedOut.output.find("signed out: rebuilt\n");
    ASSERT_NE(first, std::string::npos) << signedOut.output;
    // Searches from just after the first hit, with the shorter text, so a second report of any
    // kind fails the test.
    EXPECT_EQ(signedOut.output.find("signed out:", first + 1), std::string::npos) << signedOut.output;
    EXPECT_EQ(Line(signedOut.output, "settings: "), "settings: music=on sound=on haptic=on")
        << signedOut.output;
}

TEST_F(ScreensRun, ThePressFlagNeedsAScreen)
{
    // Calls RunProgram directly because the message is expected among the error output, which
    // Tarvo throws away. No folders are passed, as the flags should be refused before a game
    // starts.
    const auto bad = RunProgram("'" TARVO_BINARY_DIR "/tarvo' --headless --press QuitGame 2>&1");
    EXPECT_EQ(bad.exitCode, 2) << bad.output;
    EXPECT_NE(bad.output.find("--press needs --screen"), std::string::npos) << bad.output;
}

} // namespace
} // namespace tarvo
