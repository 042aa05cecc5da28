/*
 * Pins down how a run starts so that it can be recorded and later played back alike. Prepare has
 * to come first, ahead of the front end's own parsing, since it may append a seed to the
 * arguments. It gathers the account, profile and assets of this start, then either checks them
 * against a replay or keeps them in the record. Install passes the resulting clock values to the
 * engine, and WriteLevel saves the record as it stands.
 */
#include "app/tarvo/RunRecording.h"

#include "platform/WallClock.h"
#include "platform/desktop/DesktopApp.h"
#include "platform/desktop/DesktopOptions.h"
#include "platform/engine/Engine.h"
#include "platform/engine/app/AppInfo.h"

#include <random>

namespace tarvo {

bool RunRecording::Prepare(const GameFlags& flags, std::vector<std::string>& arguments, std::string& error)
{
    recording = !flags.record.empty() || !flags.recordDir.empty();
    if (!recording && flags.replay.empty()) {
        return true;
    }
    // The parser gets the flags without the program name, so arguments must hold at least that
    // name.
    const std::vector<std::string> frontEnd(arguments.begin() + 1, arguments.end());
    const platform::DesktopOptionsResult parsed = platform::DesktopOptionsParser::Parse(frontEnd);
    if (!parsed.options) {
        // The front end says what is wrong with its flags when it runs.
        return true;
    }
    const platform::DesktopOptions& options = *parsed.options;
    ReplayFile here;
    here.account = flags.account;
    const std::filesystem::path data
        = options.dataDir.empty() ? platform::AppInfo::DefaultDataPath() : options.dataDir;
    const std::filesystem::path assets
        = options.assetsDir.empty() ? platform::DesktopApp::FindAssets() : options.assetsDir;
    try {
        here.profileHash = ReplayFile::ProfileHash(data, flags.account);
        here.level = ReplayFile::ProfileLevel(data, flags.account);
        here.assetsHash = ReplayFile::AssetsHash(assets);
    } catch (const std::exception& failure) {
        error = std::string("cannot read the start of the run: ") + failure.what();
        return false;
    }
    const platform::SystemWallClock system;
    // Local time minus UTC in ticks: two hours' worth at UTC+2. A replay uses this machine's
    // offset too, as only wallStart comes from the file.
    localOffset = system.LocalNowTicks() - system.UtcNowTicks();
    if (!flags.replay.empty()) {
        try {
            replay = ReplayFile::Read(flags.replay);
        } catch (const std::exception& failure) {
            error = "cannot replay " + flags.replay + ": " + failure.what();
            return false;
        }
        if (const auto why = replay->Mismatch(here)) {
            error
                = "replay refused: " + *why + " (assets " + assets.string() + ", data " + data.string() + ")";
            return false;
        }
        // A given --seed has to equal the recorded one; when absent, the recorded seed is appended
        // for the front end.
        if (options.seed && *options.seed != replay->seed) {
            error = "replay refused: it was recorded with --seed " + std::to_string(replay->seed);
            return false;
        }
        if (!options.seed) {
            arguments.insert(arguments.end(), {"--seed", std::to_string(replay->seed)});
        }
        wallStart = replay->wallStart;
        return true;
    }
    record = here;
    // A drawn seed is also appended to the arguments, so the run uses the number the record keeps.
    record.seed = options.seed ? *options.seed : std::random_device{}();
    if (!options.seed) {
        arguments.insert(arguments.end(), {"--seed", std::to_string(record.seed)});
    }
    wallStart = system.UtcNowTicks();
    record.wallStart = wallStart;
    return true;
}

void RunRecording::Install(platform::Engine& engine)
{
    if (!recording && !replay) {
        return;
    }
    clock = std::make_unique<RunWallClock>(engine.GetClock(), wallStart, localOffset);
    engine.GetClock().SetWallClock(*clock);
}

void RunRecording::WriteLevel(const std::string& folder, std::int32_t level) const
{
    // Level 7 goes to level-7.json in the folder; writing that level again targets the same path.
    record.Write(std::filesystem::path(folder) / ("level-" + std::to_string(level) + ".json"));
}

} // namespace tarvo
