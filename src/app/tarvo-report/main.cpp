// Content tool: `tarvo-report levels` runs the game's bot over a range of levels, each level and
// seed in its own process from a fresh profile written at that level (default boosters), once
// with boosters and once without, and prints one row per level: wins with and without boosters,
// median and 90th-percentile moves, median share of the clock used, median sets left at a loss
// and the difficulty index (see LevelReport.h). It ends with
// "levels won in >= 95% of N seeds: K of L". --csv and --png write the table and a chart.
#include <CLI/CLI.hpp>

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <map>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "bot/LevelReport.h"
#include "level/LevelCatalog.h"
#include "platform/BuildVersion.h"
#include "platform/Errors.h"
#include "profile/AccountProfileStore.h"
#include "profile/ProfileFields.h"

extern char** environ;

namespace {

namespace fs = std::filesystem;
using tarvo::LevelReport;

// One game to run. Levels fills level, seed, boosters and dir when it builds the queue; started
// and stopped mean something only in the copy kept in the running map.
struct Job {
    int level = 0;
    int seed = 0;
    bool boosters = true;
    // The run's own scratch folder: the game's data/ plus its stdout.txt and stderr.txt. It is
    // made when the run starts and deleted once the result has been read.
    fs::path dir;
    std::chrono::steady_clock::time_point started{};
    // Set when the time limit kills the run, so that later polls do not signal it again and the
    // error line can tell a timeout from an ordinary exit.
    bool stopped = false;
};

// A file that cannot be opened gives an empty string and no error, so a run that left no output
// goes down the same path as one whose output cannot be parsed.
std::string ReadFile(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// A profile of the default player, at the given level.
void WriteProfile(const fs::path& dataDir, int level)
{
    const fs::path folder = dataDir / "TarvoProfiles";
    fs::create_directories(folder);
    TarvoIntegration::AccountProfileStore store(folder.string(), "local-player");
    store.Update(
        [level](platform::Json& working) {
            TarvoIntegration::ProfileFields::SetInteger(working, "Level", level);
        },
        true);
}

// Where a run's recording goes: <record-dir>/<level>/<plain|boosters>-seed<S>/, with the data
// folder it started from beside it (start-data/), so the run can be replayed from the same start.
fs::path RunFolder(const fs::path& recordDir, const Job& job)
{
    // Level 12, seed 3 without boosters gives <record-dir>/12/plain-seed3. The two variants of a
    // seed differ only in the prefix and so never share a folder.
    return recordDir / std::to_string(job.level)
        / (std::string(job.boosters ? "boosters" : "plain") + "-seed" + std::to_string(job.seed));
}

// Starts one game and returns its process id without waiting; Levels collects it later with
// waitpid. The job's folder and profile must exist before the call, since the output files are
// opened inside that folder.
pid_t Start(
    const fs::path& game, const fs::path& assets, double pace, const fs::path& recordDir, const Job& job)
{
    // The game is told to play one level but not which one: that comes from the profile in data/,
    // which WriteProfile must have written first.
    std::vector<std::string> arguments = {game.string(), "--headless", "--autoplay", "--levels", "1",
        "--stats", "--seed", std::to_string(job.seed), "--pace", std::to_string(pace), "--data-dir",
        (job.dir / "data").string()};
    if (!assets.empty()) {
        arguments.insert(arguments.end(), {"--assets-dir", assets.string()});
    }
    if (!job.boosters) {
        arguments.emplace_back("--no-boosters");
    }
    if (!recordDir.empty()) {
        arguments.insert(arguments.end(), {"--record-dir", RunFolder(recordDir, job).string()});
    }
    // argv holds pointers into the strings of arguments, so it is filled only after the last
    // optional flag is in. Adding to arguments below this point could move the strings and leave
    // the pointers dangling.
    std::vector<char*> argv;
    for (std::string& argument : arguments) {
        argv.push_back(argument.data());
    }
    // posix_spawn finds the end of the list by this null pointer.
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    const std::string out = (job.dir / "stdout.txt").string();
    const std::string err = (job.dir / "stderr.txt").string();
    // The output goes to files, not pipes, so a game that prints a lot cannot block on a full pipe
    // while the parent is busy with other runs.
    posix_spawn_file_actions_addopen(
        &actions, STDOUT_FILENO, out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    posix_spawn_file_actions_addopen(
        &actions, STDERR_FILENO, err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    pid_t pid = -1;
    // posix_spawn returns the error number itself instead of setting errno, and takes argv[0] as a
    // path without searching PATH.
    const int failure = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (failure != 0) {
        throw platform::IoError("Cannot start " + game.string());
    }
    return pid;
}

// Runs the whole report: queues two games per level and seed, keeps up to `jobs` of them going,
// gathers their results, then prints and writes the output. It gives 1 if some run had no result
// or the CSV could not be written, otherwise 0.
int Levels(const fs::path& game, const fs::path& assets, int seeds, double pace, int from, int to, int jobs,
    int timeout, const std::string& csv, const std::string& png, const fs::path& recordDir)
{
    // The process id in the name keeps two reports running at once apart; the removal clears what
    // an earlier process with the same id may have left.
    const fs::path scratch = fs::temp_directory_path() / ("tarvo-report-" + std::to_string(::getpid()));
    fs::remove_all(scratch);
    std::vector<Job> queue;
    for (int level = from; level <= to; ++level) {
        for (int seed = 1; seed <= seeds; ++seed) {
            // Levels 1 to 10 with 20 seeds make 10 * 20 * 2 = 400 jobs. Level 12, seed 3 uses
            // folders 12-3 and 12-3b.
            for (const bool boosters : {false, true}) {
                const std::string name
                    = std::to_string(level) + "-" + std::to_string(seed) + (boosters ? "b" : "");
                queue.push_back({level, seed, boosters, scratch / name});
            }
        }
    }
    std::vector<LevelReport::Run> runs;
    std::map<pid_t, Job> running;
    std::size_t next = 0;
    int broken = 0;
    // Each pass first fills the free places, then collects at most one finished game. The loop
    // ends when the queue is used up and the last running game has been collected.
    while (next < queue.size() || !running.empty()) {
        while (next < queue.size() && static_cast<int>(running.size()) < jobs) {
            const Job& job = queue[next++];
            fs::create_directories(job.dir / "data");
            WriteProfile(job.dir / "data", job.level);
            if (!recordDir.empty()) {
                // The copy is taken before the game starts, while the data is still untouched. An
                // older start-data is removed first because fs::copy without an overwrite option
                // fails on files that already exist.
                const fs::path start = RunFolder(recordDir, job) / "start-data";
                fs::remove_all(start);
                fs::create_directories(start);
                fs::copy(job.dir / "data", start, fs::copy_options::recursive);
            }
            // The clock starts after the profile and the copy are made, so that work does not
            // count towards the timeout.
            Job started = job;
            started.started = std::chrono::steady_clock::now();
            running.emplace(Start(game, assets, pace, recordDir, job), started);
        }
        int status = 0;
        // With WNOHANG this returns 0 while games are still running and none has ended, so the
        // loop can also watch the time limit.
        const pid_t done = ::waitpid(-1, &status, WNOHANG);
        if (done < 0 && errno == EINTR) {
            continue;
        }
        if (done < 0) {
            // The runs not yet started or not yet reaped give no result: say so, do not drop them.
            const std::size_t lost = running.size() + (queue.size() - next);
            std::cerr << "waiting for the runs failed: " << std::strerror(errno) << "; " << lost
                      << " runs lost\n";
            // With 8 games running and 12 not started, 20 are added. The table is still printed
            // from the results gathered so far, but the exit code becomes 1.
            broken += static_cast<int>(lost);
            break;
        }
        if (done == 0) {
            // A run that outlives any level's clock many times over is stuck: stop it.
            const auto now = std::chrono::steady_clock::now();
            for (auto& [pid, job] : running) {
                if (now - job.started > std::chrono::seconds(timeout) && !job.stopped) {
                    ::kill(pid, SIGKILL);
                    // The killed game stays in the map, and keeps its place among the `jobs`,
                    // until waitpid returns it on a later pass.
                    job.stopped = true;
                }
            }
            // Sleeps only when nothing had finished, so several games ending together are
            // collected without a pause between them.
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
            continue;
        }
        const auto found = running.find(done);
        if (found == running.end()) {
            continue;
        }
        // Copied because erase destroys the map's own entry.
        const Job job = found->second;
        running.erase(found);
        // Whether a run counts is decided by what it printed, not by its exit status, and a result
        // for another level than the one asked for is refused.
        auto run = LevelReport::ParseRun(ReadFile(job.dir / "stdout.txt"));
        if (!run || run->level != job.level) {
            ++broken;
            // "exit -1" stands for a game ended by a signal that this loop did not send.
            std::cerr << "level " << job.level << " seed " << job.seed
                      << (job.boosters ? " with" : " without") << " boosters: no result ("
                      << (job.stopped
                                 ? "stopped after " + std::to_string(timeout) + " s"
                                 : "exit " + std::to_string(WIFEXITED(status) ? WEXITSTATUS(status) : -1))
                      << ")\n";
            const std::string log = ReadFile(job.dir / "stderr.txt");
            // Prints the last 2000 bytes at most: a log of 5000 is cut from offset 3000, a shorter
            // one is shown whole.
            std::cerr << log.substr(log.size() > 2000 ? log.size() - 2000 : 0);
        } else {
            run->seed = job.seed;
            run->boosters = job.boosters;
            if (!run->won) {
                // Named, so the author can play it again (--seed) or watch its replay.
                std::cerr << "lost: level " << job.level << " seed " << job.seed
                          << (job.boosters ? " with" : " without") << " boosters, " << run->moves
                          << " moves, " << run->setsLeft << " sets left\n";
            }
            runs.push_back(*run);
        }
        fs::remove_all(job.dir);
    }
    fs::remove_all(scratch);
    const std::vector<LevelReport::Row> rows = LevelReport::Rows(runs);
    std::cout << LevelReport::Table(rows);
    if (!csv.empty()) {
        std::ofstream out(csv, std::ios::binary);
        out << LevelReport::Csv(rows);
        // Flushed here, so a write that fails (a full disk) is seen before the exit code is chosen.
        out.flush();
        if (!out) {
            std::cerr << "cannot write " << csv << "\n";
            return 1;
        }
    }
    if (!png.empty()) {
        LevelReport::Chart(rows, png);
    }
    std::cout << LevelReport::EndingLine(rows, seeds) << "\n";
    if (broken > 0) {
        std::cerr << broken << " runs gave no result\n";
        return 1;
    }
    return 0;
}

// The level count of the assets folder: the highest LevelN.json.
int LastLevel(const fs::path& assets)
{
    // Stays 0 when the folder cannot be opened, because the error_code form then yields no
    // entries; main takes 0 as "no levels". Gaps do not matter: Level1.json and Level30.json alone
    // give 30.
    int last = 0;
    std::error_code error;
    for (const auto& entry : fs::directory_iterator(assets / "GameLevels", error)) {
        last = std::max(
            last, static_cast<int>(tarvo::LevelCatalog::LevelNumberOf(entry.path().stem().string())));
    }
    return last;
}

} // namespace

// Exit codes: 0 for a complete report, 1 for missing results or a failure while running, 2 for bad
// arguments or a missing game or levels.
int main(int argc, char** argv)
{
    // Asked before the parser, which would refuse a call without a subcommand.
    if (platform::BuildVersion::Answer(argc, argv)) {
        return 0;
    }
    CLI::App app{"Tarvo content reports"};
    app.require_subcommand(1);
    CLI::App* levels = app.add_subcommand("levels", "the bot plays every level on many seeds");
    int seeds = 20;
    double pace = 2.0;
    int from = 1;
    // 0 means "not given"; the range check on --to keeps a user from entering it.
    int to = 0;
    // hardware_concurrency may return 0 when the count is unknown, hence the floor of one.
    int jobs = static_cast<int>(std::max(1u, std::thread::hardware_concurrency()));
    std::string csv;
    std::string png;
    std::string game;
    std::string assets;
    std::string recordDir;
    int timeout = 600;
    levels->add_option("--seeds", seeds, "seeds per level (default 20)")->check(CLI::Range(1, 10000));
    levels->add_option("--pace", pace, "game seconds the bot waits after each move (default 2.0)")
        ->check(CLI::Range(0.0, 3600.0));
    levels->add_option("--from", from, "first level (default 1)")->check(CLI::Range(1, 100000));
    levels->add_option("--to", to, "last level (default: the last authored one)")
        ->check(CLI::Range(1, 100000));
    levels->add_option("--jobs", jobs, "games run at once (default: the cores)")->check(CLI::Range(1, 256));
    levels->add_option("--timeout", timeout, "real seconds after which a run counts as stuck (default 600)")
        ->check(CLI::Range(1, 86400));
    levels->add_option("--csv", csv, "write the table as CSV");
    levels->add_option("--png", png, "draw the chart as PNG");
    levels->add_option("--game", game, "the game binary (default: tarvo beside this program)");
    levels->add_option("--assets", assets, "the assets folder (default: the game's own)");
    levels->add_option("--record-dir", recordDir, "keep a replay of every run, one folder per level");
    try {
        app.parse(argc, argv);
    } catch (const CLI::ParseError& error) {
        const int code = app.exit(error);
        return code == 0 ? 0 : 2;
    }
    std::error_code error;
    // If the link cannot be read, self is empty and the default game path becomes plain "tarvo" in
    // the current folder.
    const fs::path self = fs::read_symlink("/proc/self/exe", error);
    const fs::path gamePath = !game.empty() ? fs::path(game) : self.parent_path() / "tarvo";
    if (!fs::is_regular_file(gamePath)) {
        std::cerr << "tarvo-report: no game at " << gamePath.string() << "\n";
        return 2;
    }
    // Stays empty without --assets, even when a folder is found below to count levels, so that
    // Start leaves the flag out and the game does its own search.
    fs::path assetsPath = assets;
    if (to == 0) {
        // Where the game looks when it is given no folder: here, or two up from the programs.
        const fs::path lookIn = !assets.empty() ? assetsPath
            : fs::is_directory("assets")        ? fs::path("assets")
                                                : self.parent_path() / ".." / ".." / "assets";
        to = LastLevel(lookIn);
        if (to == 0) {
            std::cerr << "tarvo-report: no levels in " << lookIn.string() << "; give --to\n";
            return 2;
        }
    }
    // Also catches a --from beyond the default end: --from 50 with 30 levels stops here.
    if (from > to) {
        std::cerr << "tarvo-report: --from " << from << " is after --to " << to << "\n";
        return 2;
    }
    try {
        return Levels(gamePath, assetsPath, seeds, pace, from, to, jobs, timeout, csv, png, recordDir);
    } catch (const std::exception& failure) {
        std::cerr << "tarvo-report: " << failure.what() << "\n";
        return 1;
    }
}
