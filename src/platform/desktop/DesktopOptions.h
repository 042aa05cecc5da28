#pragma once

// The game binary's command line. Parsing never exits the process: it returns the options, or
// the text to print and the exit code (0 for --help, non-zero for a bad flag), so the rules are
// checked in tests.

#include <glm/glm.hpp>

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace platform {

enum class RunMode {
    Windowed, // a window on the desktop
    Offscreen, // the real renderer with no display (SDL's offscreen driver)
    Headless, // no renderer, no sound: frames as fast as they go
};

struct DesktopOptions {
    RunMode mode = RunMode::Windowed;
    std::optional<std::uint64_t> frames; // quit after this many frames
    std::optional<std::filesystem::path> screenshot; // PNG of the last frame
    glm::ivec2 size{720, 1280};
    std::filesystem::path dataDir; // empty: the platform default
    std::filesystem::path assetsDir; // empty: found next to the program or in the working directory
    std::optional<std::uint64_t> seed;
    bool gles = false; // an OpenGL ES 3.0 context, the renderer the phone runs
    // Pixels at the top and the bottom that a phone's notch and home bar cover.
    std::optional<glm::ivec2> safeInsets;
    // The program that opens links; empty: xdg-open.
    std::string opener;
};

struct DesktopOptionsResult {
    std::optional<DesktopOptions> options; // empty: print `output` and exit with exitCode
    int exitCode = 0;
    std::string output; // for standard output (help)
    std::string errors; // for standard error (bad flags)
};

class DesktopOptionsParser {
public:
    [[nodiscard]] static DesktopOptionsResult Parse(
        const std::vector<std::string>& arguments, const std::string& programName = "tarvo");
    [[nodiscard]] static DesktopOptionsResult Parse(int argc, const char* const* argv);
    // Text shown under the flags in --help: the game's own flags, which it reads itself.
    static void SetHelpFooter(std::string footer);
    // Why the game could not load anything from folder (missing, not a folder, not readable),
    // naming it; nothing when it is a readable folder.
    [[nodiscard]] static std::optional<std::string> AssetsFolderProblem(const std::filesystem::path& folder);
    // "WxH" with both sides 1..8192; empty when the text is not such a size.
    [[nodiscard]] static std::optional<glm::ivec2> ParseSize(const std::string& text);
    // "TOP,BOTTOM" in pixels, each 0..4096; empty when the text is not such a pair.
    [[nodiscard]] static std::optional<glm::ivec2> ParseInsets(const std::string& text);
};

} // namespace platform
