#pragma once

// The recording side of the game program: --record FILE (every input event of the run),
// --record-dir DIR (the bot writes one file per level) and --replay FILE (plays one back and
// refuses it when this start is not the recorded one: other assets, another account or another
// starting profile). The run's wall clock then moves with its frames.

#include "app/tarvo/GameFlags.h"
#include "bot/ReplayFile.h"
#include "bot/RunWallClock.h"

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace platform {
class Engine;
} // namespace platform

namespace tarvo {

class RunRecording {
public:
    // Reads the replay and checks its start, or notes the start of a recording, from the front
    // end's flags in arguments (a --seed is added when a recording has none). False, with the
    // reason in error, when the replay is refused.
    [[nodiscard]] bool Prepare(
        const GameFlags& flags, std::vector<std::string>& arguments, std::string& error);
    // In the scene setup: the run's wall clock.
    void Install(platform::Engine& engine);
    [[nodiscard]] bool Recording() const noexcept { return recording; }
    [[nodiscard]] const std::optional<ReplayFile>& Replay() const noexcept { return replay; }
    // The run so far.
    [[nodiscard]] ReplayFile& Record() noexcept { return record; }
    // The file of one level in the --record-dir folder.
    void WriteLevel(const std::string& folder, std::int32_t level) const;

private:
    bool recording = false;
    ReplayFile record;
    std::optional<ReplayFile> replay;
    std::int64_t wallStart = 0;
    std::int64_t localOffset = 0;
    std::unique_ptr<RunWallClock> clock;
};

} // namespace tarvo
