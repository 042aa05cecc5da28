// Crash test of the profile store on the real disk. A child process makes profile changes in a
// loop of steps of four kinds, as the game does: a level settlement under "level:N", a pending
// reward prepared under "spin:N", the claim of that reward, and a gift-code result received and
// applied under "redeem:N". A step is noted in a side log (flushed) only after its commits
// returned. The parent kills the child at random moments; the next child starts with the step
// that was not noted, so it retries the very transaction keys the killed one was committing, as
// the game retries a settlement or a claim on its next start. After each kill the parent opens
// the store the way the game would at start-up and checks that it loads from the live file
// (falling back to the backup counts as corrupt unless the live file was torn), that every noted
// step is there, that nothing of a later step is, and that no key was granted twice.

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <exception>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <optional>
#include <random>
#include <sstream>
#include <string>
#include <string_view>
#include <thread>
#include <unordered_set>
#include <vector>

#include <CLI/CLI.hpp>

#include "platform/BuildVersion.h"
#include "platform/Errors.h"
#include "platform/Json.h"
#include "platform/PosixFileSystem.h"
#include "profile/AccountProfileStore.h"
#include "profile/AtomicProfileStorage.h"
#include "profile/PlayerProfile.h"
#include "profile/RedeemLedger.h"

namespace {

using platform::Json;
using TarvoIntegration::AccountProfileStore;
using TarvoIntegration::AtomicProfileStorage;
using TarvoIntegration::PlayerProfile;

constexpr const char* kOwner = "crashtest-player";
constexpr std::int64_t kStartCoins = 100;
constexpr std::int64_t kStartHints = 1;
constexpr std::int64_t kRedeemCoins = 5;

std::string ProfilesDirectory(const std::string& dir)
{
    return dir + "/TarvoProfiles";
}

std::string SideLogPath(const std::string& dir)
{
    return dir + "/committed.log";
}

std::unique_ptr<AccountProfileStore> OpenStore(platform::FileSystem& fs, const std::string& dir)
{
    return std::make_unique<AccountProfileStore>(
        ProfilesDirectory(dir), kOwner, std::make_unique<AtomicProfileStorage>(fs));
}

void WriteAll(int fd, const std::string& text)
{
    std::size_t done = 0;
    while (done < text.size()) {
        const ssize_t written = ::write(fd, text.data() + done, text.size() - done);
        if (written < 0) {
            if (errno == EINTR) {
                continue;
            }
            throw platform::IoError("side log write failed");
        }
        done += static_cast<std::size_t>(written);
    }
}

// The four kinds of step, by step number.
enum class StepKind { Level, Prepare, Claim, Redeem };

StepKind KindOf(std::int64_t step)
{
    return static_cast<StepKind>(step % 4);
}

std::string Key(std::string_view prefix, std::int64_t number)
{
    return std::string(prefix) + std::to_string(number);
}

Json RedeemResult(std::int64_t step)
{
    Json result = Json::object();
    result["ok"] = true;
    result["source"] = "redeem";
    result["authorityMode"] = "DIRECT_GAMECENTER";
    result["transactionKey"] = Key("redeem:", step);
    result["rewardJson"] = Json::object();
    result["rewardJson"]["1"] = kRedeemCoins;
    return result;
}

// One step of the child. Every call may be a retry of a step that a kill interrupted: a key that
// was applied already is not granted again, which is what the checks below hold it to.
void RunStep(AccountProfileStore& store, std::int64_t step)
{
    switch (KindOf(step)) {
    case StepKind::Level:
        static_cast<void>(store.GrantOnce(Key("level:", step), Json::parse(R"({"1": 1})")));
        return;
    case StepKind::Prepare:
        static_cast<void>(
            store.PrepareReward(Key("spin:", step), Json::parse(R"({"101": 1})"), [](Json&) {}));
        return;
    case StepKind::Claim:
        static_cast<void>(store.ClaimReward(Key("spin:", step - 1)));
        return;
    case StepKind::Redeem:
        static_cast<void>(TarvoIntegration::RedeemLedger::Receive(
            store, RedeemResult(step), "crashtest-session", "crashtest-code", 638712345678901234));
        static_cast<void>(TarvoIntegration::RedeemLedger::Apply(store, Key("redeem:", step)));
        return;
    }
}

// The noted steps. A kill in the middle of a note leaves a partial last line: it was never
// noted, and it is cut off so the next child's notes start on a line of their own.
std::int64_t ReadSideLog(const std::string& dir)
{
    const std::string path = SideLogPath(dir);
    std::ifstream in(path, std::ios::binary);
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    const std::size_t end = text.rfind('\n');
    const std::size_t whole = end == std::string::npos ? 0 : end + 1;
    if (whole != text.size() && std::filesystem::exists(path)) {
        std::filesystem::resize_file(path, whole);
        text.resize(whole);
    }
    return static_cast<std::int64_t>(std::count(text.begin(), text.end(), '\n'));
}

// The child: makes steps until it is killed, starting with the first one not noted.
int RunChild(const std::string& dir, int readyFd)
{
    platform::PosixFileSystem fs;
    const auto store = OpenStore(fs, dir);
    if (store->RequiresRecovery()) {
        std::cerr << "child: store opened in recovery\n";
        return 3;
    }
    const int logFd = ::open(SideLogPath(dir).c_str(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0644);
    if (logFd < 0) {
        std::cerr << "child: cannot open the side log\n";
        return 3;
    }
    // Ready: the parent's random delay starts now, so kills land among the commits rather than
    // in the start-up of the process.
    const char ready = 'r';
    if (::write(readyFd, &ready, 1) != 1) {
        return 3;
    }
    ::close(readyFd);

    for (std::int64_t step = ReadSideLog(dir);; ++step) {
        RunStep(*store, step);
        // Noted only once the step's commits returned: a noted step is a committed step.
        WriteAll(logFd, "step " + std::to_string(step) + "\n");
        if (::fsync(logFd) != 0) {
            std::cerr << "child: side log flush failed\n";
            return 3;
        }
    }
}

struct Tally {
    int kills = 0;
    int corrupt = 0;
    int lost = 0;
    int doubled = 0;
    int torn = 0;
};

// The number in a key of the given prefix, or -1 for another key.
std::int64_t NumberOf(const std::string& key, std::string_view prefix)
{
    return key.starts_with(prefix) ? std::stoll(key.substr(prefix.size())) : -1;
}

// Whether the live file holds a whole envelope; a torn one is the only reason to read the backup.
bool LiveFileIsWhole(const std::string& path)
{
    try {
        platform::PosixFileSystem fs;
        const std::optional<std::string> bytes = fs.ReadFile(path);
        return bytes && AtomicProfileStorage::IsCompleteGeneration(*bytes);
    } catch (const std::exception&) {
        return false;
    }
}

// Opens the store as a new process would and checks it against the side log. False when the
// run cannot go on.
bool CheckAfterKill(const std::string& dir, Tally& tally)
{
    const std::int64_t noted = ReadSideLog(dir);

    platform::PosixFileSystem fs;
    std::unique_ptr<AccountProfileStore> store;
    try {
        store = OpenStore(fs, dir);
    } catch (const std::exception& error) {
        std::cerr << "kill " << tally.kills << ": store does not load: " << error.what() << '\n';
        ++tally.corrupt;
        return false;
    }
    if (store->RequiresRecovery()) {
        // Only the backup could be read. A kill never tears a file the commit flushed before
        // renaming it, so that is a fault of the commit unless the live file really is torn.
        if (LiveFileIsWhole(store->FilePath())) {
            std::cerr << "kill " << tally.kills << ": the backup was read beside a whole live file\n";
            ++tally.corrupt;
        } else {
            std::cerr << "kill " << tally.kills << ": the live file was torn\n";
            ++tally.torn;
            ++tally.corrupt;
        }
        // Continue from it the way a cloud copy would restore it.
        store->ApplySnapshot(PlayerProfile::Encode(store->Snapshot()));
    }

    const Json document = store->Snapshot();
    std::unordered_set<std::string> applied;
    for (const Json& key : document["appliedTransactions"]) {
        if (!applied.insert(key.get<std::string>()).second) {
            std::cerr << "kill " << tally.kills << ": key applied twice: " << key.get<std::string>() << '\n';
            ++tally.doubled;
        }
    }
    std::unordered_set<std::string> pending;
    for (const auto& [key, value] : document["pendingRewards"].items()) {
        pending.insert(key);
    }

    // Every noted step is there.
    int missing = 0;
    for (std::int64_t step = 0; step < noted; ++step) {
        bool there = true;
        switch (KindOf(step)) {
        case StepKind::Level:
            there = applied.contains(Key("level:", step));
            break;
        case StepKind::Prepare:
            there = applied.contains(Key("spin:", step)) || pending.contains(Key("spin:", step));
            break;
        case StepKind::Claim:
            there = applied.contains(Key("spin:", step - 1));
            break;
        case StepKind::Redeem:
            there = applied.contains(Key("redeem:", step));
            break;
        }
        missing += there ? 0 : 1;
    }
    if (missing > 0) {
        std::cerr << "kill " << tally.kills << ": " << missing << " committed steps missing\n";
        tally.lost += missing;
    }

    // Nothing of a step after the one in flight, and every grant counted once in the counters.
    std::int64_t levels = 0;
    std::int64_t spins = 0;
    std::int64_t redeems = 0;
    for (const std::string& key : applied) {
        const std::int64_t step
            = std::max({NumberOf(key, "level:"), NumberOf(key, "spin:") + 1, NumberOf(key, "redeem:")});
        if (step > noted) {
            std::cerr << "kill " << tally.kills << ": " << key << " is applied before its step\n";
            ++tally.corrupt;
        }
        levels += NumberOf(key, "level:") >= 0 ? 1 : 0;
        spins += NumberOf(key, "spin:") >= 0 ? 1 : 0;
        redeems += NumberOf(key, "redeem:") >= 0 ? 1 : 0;
    }
    const std::int64_t coins = document["integers"]["Coin"].get<std::int64_t>();
    const std::int64_t hints = document["integers"]["Hint"].get<std::int64_t>();
    if (coins != kStartCoins + levels + kRedeemCoins * redeems || hints != kStartHints + spins) {
        std::cerr << "kill " << tally.kills << ": " << coins << " coins and " << hints << " hints for "
                  << levels << " levels, " << redeems << " redemptions and " << spins << " claims\n";
        ++tally.doubled;
    }
    if (missing > 0 || tally.doubled > 0) {
        return false;
    }
    return true;
}

std::string SelfPath()
{
    std::error_code error;
    const std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe", error);
    if (error) {
        throw platform::IoError("cannot find the program's own path");
    }
    return self.string();
}

int RunParent(const std::string& dir, int kills, std::uint64_t seed)
{
    std::filesystem::create_directories(dir);
    std::filesystem::remove_all(ProfilesDirectory(dir));
    std::filesystem::remove(SideLogPath(dir));
    const std::string self = SelfPath();
    std::mt19937_64 random(seed);
    std::uniform_int_distribution<int> delayMicroseconds(0, 20'000);
    Tally tally;

    for (int i = 0; i < kills; ++i) {
        int ready[2];
        if (::pipe2(ready, O_CLOEXEC) != 0) {
            std::cerr << "pipe failed\n";
            return 2;
        }
        const pid_t child = ::fork();
        if (child < 0) {
            std::cerr << "fork failed\n";
            return 2;
        }
        if (child == 0) {
            ::close(ready[0]);
            // The write end must survive the exec.
            const int fd = ::dup(ready[1]);
            const std::string fdText = std::to_string(fd);
            const char* args[]
                = {self.c_str(), "--child", "--dir", dir.c_str(), "--ready-fd", fdText.c_str(), nullptr};
            ::execv(self.c_str(), const_cast<char* const*>(args));
            ::_exit(127);
        }
        ::close(ready[1]);
        char byte = 0;
        ssize_t got = 0;
        do {
            got = ::read(ready[0], &byte, 1);
        } while (got < 0 && errno == EINTR);
        ::close(ready[0]);

        std::this_thread::sleep_for(std::chrono::microseconds(delayMicroseconds(random)));
        ::kill(child, SIGKILL);
        int status = 0;
        ::waitpid(child, &status, 0);
        ++tally.kills;
        if (!(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL)) {
            std::cerr << "kill " << tally.kills << ": the child stopped by itself (status " << status
                      << ")\n";
            ++tally.corrupt;
        }
        if (!CheckAfterKill(dir, tally)) {
            break;
        }
    }

    std::cout << "kills: " << tally.kills << " corrupt: " << tally.corrupt << " lost: " << tally.lost
              << " double: " << tally.doubled << '\n';
    if (tally.torn > 0) {
        std::cerr << tally.torn << " reopenings found the live file torn\n";
    }
    return tally.corrupt == 0 && tally.lost == 0 && tally.doubled == 0 && tally.kills == kills ? 0 : 1;
}

} // namespace

int main(int argc, char** argv)
{
    if (platform::BuildVersion::Answer(argc, argv)) {
        return 0;
    }
    CLI::App app{"Kills a process that commits profile changes and checks the profile after each kill."};
    int kills = 0;
    std::string dir;
    std::uint64_t seed = std::random_device{}();
    bool child = false;
    int readyFd = -1;
    app.add_option("--kills", kills, "number of kills")->check(CLI::PositiveNumber);
    app.add_option("--dir", dir, "work directory (its profiles and side log are replaced)")->required();
    app.add_option("--seed", seed, "seed of the kill delays");
    // The child's own flags: not for people.
    app.add_flag("--child", child)->group("");
    app.add_option("--ready-fd", readyFd)->group("");
    try {
        app.parse(argc, argv);
    } catch (const CLI::CallForHelp&) {
        std::cout << app.help();
        return 0;
    } catch (const CLI::ParseError& error) {
        std::cerr << error.what() << '\n' << app.help();
        return 2;
    }
    try {
        if (child) {
            return RunChild(dir, readyFd);
        }
        if (kills <= 0) {
            std::cerr << "--kills is required\n" << app.help();
            return 2;
        }
        return RunParent(dir, kills, seed);
    } catch (const std::exception& error) {
        std::cerr << (child ? "child: " : "") << error.what() << '\n';
        return 2;
    }
}
