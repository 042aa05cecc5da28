#pragma once

// The content check of the import tool: every asset the game would skip or refuse, with its file
// and the reason. The game itself skips a bad level record silently and reports the rest only
// when a level needs them; this lists them all at once, before anyone plays.

#include <filesystem>
#include <string>
#include <vector>

namespace tarvo {

struct AssetProblem {
    std::string file; // relative to the assets folder
    std::string reason;
};

struct AssetCheckResult {
    int checked = 0;
    std::vector<AssetProblem> problems;
};

// Checks level records, shelf scenes, ware templates, the settings and the product sets they
// name, the ranking, every picture and every other JSON file under root.
[[nodiscard]] AssetCheckResult CheckAssets(const std::filesystem::path& root);

} // namespace tarvo
