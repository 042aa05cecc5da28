#pragma once

// For content authors: builds one level's board in its shelf scene, with no game screens around
// it, from a given seed, and shows it (or, offscreen, writes the screenshot the options ask for).
// The same level and seed always give the same picture.

#include <cstdint>
#include <optional>

namespace platform {
struct DesktopOptions;
} // namespace platform

namespace tarvo {

// Runs the preview of level number `level` with the shared generator seeded with `seed`, and,
// when hintAt is set, a hint that many game seconds in. Offscreen or headless runs stop after two
// frames unless the options say otherwise. A board that fails to generate prints the logged
// failure and gives a non-zero exit code.
[[nodiscard]] int RunBoardPreview(const platform::DesktopOptions& options, std::int32_t level,
    std::uint64_t seed, std::optional<double> hintAt = std::nullopt);

} // namespace tarvo
