// The link opener is started directly with the address as its one argument: what the program
// receives is exactly the address, nothing in it reaches a shell, and a program that cannot be
// started is reported.

#include "platform/desktop/AddressLauncher.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>
#include <string>
#include <sys/stat.h>
#include <sys/wait.h>
#include <thread>

namespace platform {
namespace {

class AddressLauncherTest : public ::testing::Test {
protected:
    std::filesystem::path dir = [] {
        std::random_device seed;
        auto path = std::filesystem::temp_directory_path()
            / ("tarvo-opener-" + std::to_string(seed()) + std::to_string(seed()));
        std::filesystem::create_directories(path);
        return path;
    }();
    void TearDown() override
    {
        std::error_code ignored;
        std::filesystem::remove_all(dir, ignored);
    }

    // A recording opener: writes its argument count and each argument on a line, then a marker.
    std::filesystem::path Recorder() const
    {
        const std::filesystem::path script = dir / "rec";
        std::ofstream out(script);
        out << "#!/bin/sh\n"
            << "out='" << (dir / "args").string() << "'\n"
            << "{ echo \"$#\"; for a in \"$@\"; do printf '%s\\n' \"$a\"; done; } > \"$out.tmp\"\n"
            << "mv \"$out.tmp\" \"$out\"\n";
        out.close();
        std::filesystem::permissions(script, std::filesystem::perms::owner_all);
        return script;
    }
    std::string WaitForArgs() const
    {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (!std::filesystem::exists(dir / "args") && std::chrono::steady_clock::now() < deadline) {
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        std::ifstream in(dir / "args");
        std::ostringstream text;
        text << in.rdbuf();
        return text.str();
    }
};

TEST_F(AddressLauncherTest, TheProgramGetsExactlyTheAddressAndNoShellSeesIt)
{
    const AddressLauncher launcher(Recorder().string());
    const std::string address = "https://tarvo.example/a?b=$(touch%20" + (dir / "hit").string() + ");c&d='e'";
    ASSERT_TRUE(launcher.Open(address));
    EXPECT_EQ(WaitForArgs(), "1\n" + address + "\n");
    EXPECT_FALSE(std::filesystem::exists(dir / "hit"));
    // The launch leaves no child of ours behind to reap.
    EXPECT_EQ(::waitpid(-1, nullptr, WNOHANG), -1);
}

TEST_F(AddressLauncherTest, AProgramThatCannotStartIsReported)
{
    EXPECT_FALSE(AddressLauncher((dir / "missing").string()).Open("https://tarvo.example/"));
    const std::filesystem::path plain = dir / "plain";
    std::ofstream(plain) << "not a program\n";
    std::filesystem::permissions(
        plain, std::filesystem::perms::owner_read | std::filesystem::perms::owner_write);
    EXPECT_FALSE(AddressLauncher(plain.string()).Open("https://tarvo.example/"));
    EXPECT_FALSE(AddressLauncher("tarvo-no-such-opener-anywhere").Open("mailto:a@b.example"));
}

} // namespace
} // namespace platform
