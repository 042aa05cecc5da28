/*
 * Turns the command line into a DesktopOptions value, or into the text and exit code to end with.
 * The argc/argv overload strips the program name and hands the rest to the main Parse, where CLI11
 * fills local variables and the small text parsers serve as checks on the raw words. Values are
 * copied into the result once the parse has succeeded, and a flag that was left out keeps its
 * default. The help footer is shared by the whole process, so it has to be set before Parse runs
 * to be shown.
 */
#include "platform/desktop/DesktopOptions.h"

#include "platform/BuildVersion.h"

#include <CLI/CLI.hpp>

#include <unistd.h>

#include <charconv>
#include <sstream>

namespace platform {

namespace {

constexpr int maxSide = 8192;

// Reads one side as a whole decimal number. from_chars skips no spaces and takes no plus sign, and
// the end check refuses trailing characters, so "720" gives 720 while "720px", " 720" and an empty
// text give nothing. A number too large for int comes back as an error instead of wrapping.
std::optional<int> ParseSide(std::string_view text)
{
    int value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc() || end != text.data() + text.size() || value < 1 || value > maxSide) {
        return std::nullopt;
    }
    return value;
}

} // namespace

std::optional<glm::ivec2> DesktopOptionsParser::ParseSize(const std::string& text)
{
    // The split is at the first x of either case. For "720x1280x2" the second part is "1280x2",
    // which ParseSide refuses at its x.
    const auto separator = text.find_first_of("xX");
    if (separator == std::string::npos) {
        return std::nullopt;
    }
    const auto width = ParseSide(std::string_view(text).substr(0, separator));
    const auto height = ParseSide(std::string_view(text).substr(separator + 1));
    if (!width || !height) {
        return std::nullopt;
    }
    return glm::ivec2{*width, *height};
}

std::optional<std::string> DesktopOptionsParser::AssetsFolderProblem(const std::filesystem::path& folder)
{
    std::error_code error;
    // The error_code overload reports a failed lookup through the status instead of throwing, and
    // both tests below reuse that one lookup.
    const std::filesystem::file_status status = std::filesystem::status(folder, error);
    if (!std::filesystem::exists(status)) {
        return "the assets folder '" + folder.string() + "' does not exist";
    }
    if (!std::filesystem::is_directory(status)) {
        return "the assets folder '" + folder.string() + "' is not a folder";
    }
    // A folder that cannot be listed or entered gives the game nothing to load.
    if (::access(folder.c_str(), R_OK | X_OK) != 0) {
        return "the assets folder '" + folder.string() + "' cannot be read";
    }
    return std::nullopt;
}

DesktopOptionsResult DesktopOptionsParser::Parse(int argc, const char* const* argv)
{
    std::vector<std::string> arguments;
    for (int i = 1; i < argc; ++i) {
        arguments.emplace_back(argv[i]);
    }
    // argv[0] gives the name shown in the help; its folder part is dropped, so "/opt/bin/game"
    // becomes "game".
    return Parse(arguments, argc > 0 ? std::filesystem::path(argv[0]).filename().string() : "tarvo");
}

namespace {

std::string& HelpFooter()
{
    // Built on first use, so even another static's constructor can set the footer.
    static std::string footer;
    return footer;
}

} // namespace

void DesktopOptionsParser::SetHelpFooter(std::string footer)
{
    HelpFooter() = std::move(footer);
}

// Splits at the first comma and reads each half as a whole number from 0 to 4096. "132,68" gives
// (132, 68); "132," fails on its empty half, and "1,2,3" fails because reading the second half
// stops at its comma.
std::optional<glm::ivec2> DesktopOptionsParser::ParseInsets(const std::string& text)
{
    const auto comma = text.find(',');
    if (comma == std::string::npos) {
        return std::nullopt;
    }
    int values[2] = {0, 0};
    const std::string parts[2] = {text.substr(0, comma), text.substr(comma + 1)};
    for (int i = 0; i < 2; ++i) {
        const std::string& part = parts[i];
        const auto [end, error] = std::from_chars(part.data(), part.data() + part.size(), values[i]);
        if (part.empty() || error != std::errc() || end != part.data() + part.size() || values[i] < 0
            || values[i] > 4096) {
            return std::nullopt;
        }
    }
    return glm::ivec2(values[0], values[1]);
}

DesktopOptionsResult DesktopOptionsParser::Parse(
    const std::vector<std::string>& arguments, const std::string& programName)
{
    DesktopOptions options;
    CLI::App app{"Tarvo shelf sort: sort the wares, three of a kind clear.", programName};
    if (!HelpFooter().empty()) {
        app.footer(HelpFooter());
    }
    app.set_version_flag("--version", BuildVersion::Line(programName), "Print the version and exit");
    // CLI11 keeps references to these variables and writes to them during the parse, so they have
    // to outlive app.parse.
    bool headless = false;
    bool offscreen = false;
    bool gles = false;
    std::string insets;
    std::string screenshot;
    std::string size;
    std::string dataDir;
    std::string assetsDir;
    std::uint64_t frames = 0;
    std::uint64_t seed = 0;

    auto* headlessFlag
        = app.add_flag("--headless", headless, "No window, renderer or sound; frames run as fast as they go");
    auto* offscreenFlag
        = app.add_flag("--offscreen", offscreen, "Render without a display (screenshots on servers)");
    // CLI11 applies an exclusion in both directions, so the order of the two flags does not
    // matter.
    headlessFlag->excludes(offscreenFlag);
    auto* glesFlag = app.add_flag("--gles", gles, "Draw through an OpenGL ES 3.0 context, as the phone does");
    glesFlag->excludes(headlessFlag);
    auto* safeOption
        = app.add_option("--safe-area", insets, "Pixels a notch and a home bar cover, as TOP,BOTTOM")
              ->check(CLI::Validator(
                  [](std::string& text) {
                      return ParseInsets(text) ? std::string()
                                               : "'" + text + "' is not TOP,BOTTOM such as 132,68";
                  },
                  "TOP,BOTTOM"));
    auto* framesOption
        = app.add_option("--frames", frames, "Quit after N frames")
              ->check(CLI::Validator(
                  [](std::string& text) {
                      // Reading into an unsigned type makes from_chars refuse a minus sign, so
                      // "-1" is an error and not a huge count; "0" parses but fails the minimum of
                      // 1.
                      std::uint64_t count = 0;
                      const auto [end, error]
                          = std::from_chars(text.data(), text.data() + text.size(), count);
                      const bool whole = error == std::errc() && end == text.data() + text.size();
                      return whole && count >= 1 ? std::string()
                                                 : "'" + text + "' is not a number of frames (1 or more)";
                  },
                  "N"));
    auto* screenshotOption
        = app.add_option("--screenshot", screenshot, "Write the last frame to FILE as a PNG");
    // Headless runs have no renderer, so there would be no frame to write.
    screenshotOption->excludes(headlessFlag);
    auto* sizeOption = app.add_option("--size", size, "Window and display size as WxH (default 720x1280)")
                           ->check(CLI::Validator(
                               [](std::string& text) {
                                   return ParseSize(text) ? std::string()
                                                          : "'" + text + "' is not a size such as 720x1280";
                               },
                               "WxH"));
    auto* dataOption = app.add_option("--data-dir", dataDir, "Where the profiles and preferences are kept");
    auto* assetsOption = app.add_option("--assets-dir", assetsDir, "The game's assets folder");
    auto* seedOption = app.add_option("--seed", seed, "Seed for the game's random numbers (repeatable runs)");
    std::string opener;
    auto* openerOption
        = app.add_option("--opener", opener, "The program that opens links (default xdg-open)");

    // CLI11 writes its messages into these streams, so the caller decides when and where to print
    // them.
    std::ostringstream out;
    std::ostringstream err;
    try {
        // This overload of parse takes its words from the back of the vector, so they go in
        // reversed: "--frames 5" is passed as "5", "--frames".
        std::vector<std::string> reversed(arguments.rbegin(), arguments.rend());
        app.parse(reversed);
    } catch (const CLI::ParseError& error) {
        DesktopOptionsResult result;
        // Help and version are answers (0); every refused command line exits 2, whatever code
        // the parser gives its kind of error.
        result.exitCode = app.exit(error, out, err) == 0 ? 0 : 2;
        result.output = out.str();
        result.errors = err.str();
        return result;
    }

    options.mode = headless ? RunMode::Headless : offscreen ? RunMode::Offscreen : RunMode::Windowed;
    // count() tells a flag that was given from one left out, which the value alone cannot: "--seed
    // 0" stores a seed of 0, while no flag leaves the optional empty.
    if (framesOption->count() > 0) {
        options.frames = frames;
    }
    if (screenshotOption->count() > 0) {
        if (screenshot.empty()) {
            return DesktopOptionsResult{std::nullopt, 2, {}, "--screenshot needs a file name\n"};
        }
        options.screenshot = screenshot;
    }
    if (sizeOption->count() > 0) {
        // The option's check has already put this text through ParseSize, so the result holds a
        // value.
        options.size = *ParseSize(size);
    }
    if (dataOption->count() > 0) {
        options.dataDir = dataDir;
    }
    if (assetsOption->count() > 0) {
        if (const std::optional<std::string> problem = AssetsFolderProblem(assetsDir)) {
            return DesktopOptionsResult{std::nullopt, 2, {}, "--assets-dir: " + *problem + "\n"};
        }
        options.assetsDir = assetsDir;
    }
    if (seedOption->count() > 0) {
        options.seed = seed;
    }
    options.gles = gles;
    if (safeOption->count() > 0) {
        options.safeInsets = ParseInsets(insets);
    }
    if (openerOption->count() > 0) {
        if (opener.empty()) {
            return DesktopOptionsResult{std::nullopt, 2, {}, "--opener needs a program\n"};
        }
        options.opener = opener;
    }
    return DesktopOptionsResult{options, 0, {}, {}};
}

} // namespace platform
