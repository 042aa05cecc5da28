// Crash test of the profile store on the real disk. A child process commits profile changes in a
// loop, each granting under a new transaction key and noting the key in a side log (flushed)
// only after the commit returned. The parent kills it at random moments and after each kill
// opens the store the way the game would at start-up, checking that it loads, that its revision
// is the last committed one or the one being written, that no noted key is missing and that no
// key was applied twice.

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <exception>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <random>
#include <sstream>
#include <string>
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

namespace {

using platform::Json;
using TarvoIntegration::AccountProfileStore;
using TarvoIntegration::AtomicProfileStorage;
using TarvoIntegration::PlayerProfile;

constexpr const char* kOwner = "crashtest-player";
constexpr const char* kKeyPrefix = "level:";
constexpr std::int64_t kStartCoins = 100;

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

// The child: commits until it is killed.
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

    const Json coin = Json::parse(R"({"1": 1})");
    for (;;) {
        const std::int64_t number
            = PlayerProfile::NonNegativeLong(PlayerProfile::Member(store->Snapshot(), "revision")) + 1;
        const std::string key = kKeyPrefix + std::to_string(number);
        if (!store->GrantOnce(key, coin)) {
            std::cerr << "child: key already applied: " << key << '\n';
            return 4;
        }
        // Noted only once the commit returned: a noted key is a committed key.
        WriteAll(logFd, key + "\n");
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
    int recovered = 0;
};

// The noted keys. A kill in the middle of a note leaves a partial last line: it was never
// noted, and it is cut off so the next child's notes start on a line of their own.
std::vector<std::string> ReadSideLog(const std::string& dir)
{
    const std::string path = SideLogPath(dir);
    std::ifstream in(path, std::ios::binary);
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    const std::size_t end = text.rfind('\n');
    const std::size_t whole = end == std::string::npos ? 0 : end + 1;
    if (whole != text.size()) {
        std::filesystem::resize_file(path, whole);
        text.resize(whole);
    }
    std::vector<std::string> keys;
    std::istringstream lines(text);
    for (std::string line; std::getline(lines, line);) {
        keys.push_back(line);
    }
    return keys;
}

std::int64_t KeyNumber(const std::string& key)
{
    return std::stoll(key.substr(std::string(kKeyPrefix).size()));
}

// Opens the store as a new process would and checks it against the side log. False when the
// run cannot go on.
bool CheckAfterKill(const std::string& dir, Tally& tally)
{
    const std::vector<std::string> noted = ReadSideLog(dir);
    std::int64_t lastNoted = 0;
    for (const std::string& key : noted) {
        lastNoted = std::max(lastNoted, KeyNumber(key));
    }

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
        // Only the backup could be read: continue from it the way a cloud copy would restore it.
        ++tally.recovered;
        store->ApplySnapshot(PlayerProfile::Encode(store->Snapshot()));
    }

    const Json document = store->Snapshot();
    const std::int64_t revision = PlayerProfile::NonNegativeLong(PlayerProfile::Member(document, "revision"));
    if (revision == lastNoted + 1) {
        // The kill came after the commit returned and before its key was noted: the change was
        // being written and is now on disk, so it counts as committed from here on.
        std::ofstream(SideLogPath(dir), std::ios::binary | std::ios::app) << kKeyPrefix << revision << '\n';
    } else if (revision != lastNoted) {
        std::cerr << "kill " << tally.kills << ": revision " << revision << " after last noted " << lastNoted
                  << '\n';
        ++tally.corrupt;
    }

    const Json& applied = document["appliedTransactions"];
    std::unordered_set<std::string> keys;
    keys.reserve(applied.size());
    for (const Json& key : applied) {
        if (!keys.insert(key.get<std::string>()).second) {
            std::cerr << "kill " << tally.kills << ": key applied twice: " << key.get<std::string>() << '\n';
            ++tally.doubled;
        }
    }
    const std::int64_t coins = document["integers"]["Coin"].get<std::int64_t>();
    if (coins != kStartCoins + static_cast<std::int64_t>(applied.size())) {
        std::cerr << "kill " << tally.kills << ": " << coins << " coins for " << applied.size()
                  << " grants\n";
        ++tally.doubled;
    }
    int missing = 0;
    for (const std::string& key : noted) {
        if (!keys.contains(key)) {
            ++missing;
        }
    }
    if (missing > 0) {
        std::cerr << "kill " << tally.kills << ": " << missing << " committed keys missing\n";
        tally.lost += missing;
        // Noted again from what the store holds, so one loss is counted once.
        std::ofstream rewrite(SideLogPath(dir), std::ios::binary | std::ios::trunc);
        for (const Json& key : applied) {
            rewrite << key.get<std::string>() << '\n';
        }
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
    if (tally.recovered > 0) {
        std::cerr << tally.recovered << " reopenings needed the backup\n";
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
