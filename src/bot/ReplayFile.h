#pragma once

// A recorded run: how it started (the seed, the level the profile was at, the hash of the
// starting profile file and of the assets, the wall clock) and every input event with the frame
// it reached the game in. Replayed on the same fixed frame step, the same events give the same
// game. Stored as one JSON document.

#include "platform/engine/input/InputTypes.h"

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace tarvo {

struct ReplayFile {
    // An event goes in during the frame at this count (ReplayClock: frames counted, and frames
    // waited since) and reaches the game in the next one.
    struct Event {
        std::uint64_t frame = 0;
        std::uint64_t wait = 0;
        platform::InputEvent event;
    };

    static constexpr int kVersion = 1;

    std::uint64_t seed = 0;
    std::int32_t level = 0;
    std::string account;
    // Hash of the account's profile file as it was at the start; "none" for a fresh account.
    std::string profileHash;
    std::string assetsHash;
    // The wall clock at the start, in ticks; the run's wall clock moves with its frames.
    std::int64_t wallStart = 0;
    double frameStep = 1.0 / 60.0;
    // The frame the run ended on; a replay stops there.
    std::uint64_t lastFrame = 0;
    std::vector<Event> events;

    // Raises IoError when the file cannot be written.
    void Write(const std::filesystem::path& file) const;
    // Raises FormatError (with the reason) for a file that is not a recording.
    [[nodiscard]] static ReplayFile Read(const std::filesystem::path& file);

    // SHA-256 over every file under the assets folder, by path and contents.
    [[nodiscard]] static std::string AssetsHash(const std::filesystem::path& assets);
    // SHA-256 of the account's profile file in the data folder, or "none" when there is none.
    [[nodiscard]] static std::string ProfileHash(
        const std::filesystem::path& dataDir, const std::string& account);
    // The level the account's profile is at (1 for a fresh account).
    [[nodiscard]] static std::int32_t ProfileLevel(
        const std::filesystem::path& dataDir, const std::string& account);
    // Why a replay cannot start from here, or nothing when it can.
    [[nodiscard]] std::optional<std::string> Mismatch(const ReplayFile& here) const;
};

} // namespace tarvo
