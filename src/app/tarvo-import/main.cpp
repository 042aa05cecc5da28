// Authoring tool: imports the level sheet and the ranking sheet (comma-separated, four header
// rows) into the game's assets. Each level row becomes GameLevels/Level<row number>.json, and
// level assets left over from a longer sheet are removed so that the catalog never serves a
// level the sheet no longer has. The ranking rows become tables/RankData.json. With --check
// nothing is written: the tool reports whether the assets already match the sheets. With
// --check-assets nothing is written either: it lists every asset the game would skip or refuse,
// with its file and the reason, and fails when there is any.
#include <CLI/CLI.hpp>

#include <filesystem>
#include <iostream>
#include <optional>
#include <string>
#include <vector>

#include "app/tarvo-import/AssetCheck.h"
#include "level/LevelCatalog.h"
#include "level/LevelParser.h"
#include "level/RankParser.h"
#include "platform/BuildVersion.h"
#include "platform/Errors.h"
#include "platform/FileSystem.h"
#include "platform/Json.h"

namespace {

std::string ReadFile(const std::filesystem::path& path)
{
    std::optional<std::string> text
        = platform::DefaultFileSystem().ReadFile(path.string(), platform::kAssetReadLimit);
    if (!text) {
        throw platform::IoError("Cannot read '" + path.string() + "': No such file or directory");
    }
    return std::move(*text);
}

int CheckAssetsCommand(const std::filesystem::path& assets)
{
    if (!std::filesystem::is_directory(assets)) {
        std::cerr << "tarvo-import: the assets folder '" << assets.string() << "' is not a folder\n";
        return 2;
    }
    const tarvo::AssetCheckResult result = tarvo::CheckAssets(assets);
    for (const tarvo::AssetProblem& problem : result.problems) {
        std::cout << problem.file << ": " << problem.reason << '\n';
    }
    std::cout << result.checked << " assets checked, " << result.problems.size() << " refused\n";
    return result.problems.empty() ? 0 : 1;
}

// Level assets in the folder that the sheet does not produce.
std::vector<std::filesystem::path> StaleLevelFiles(
    const std::filesystem::path& folder, std::size_t levelCount)
{
    std::vector<std::filesystem::path> stale;
    if (!std::filesystem::is_directory(folder)) {
        return stale;
    }
    for (const auto& entry : std::filesystem::directory_iterator(folder)) {
        const std::filesystem::path& path = entry.path();
        if (path.extension() != ".json") {
            continue;
        }
        const std::string stem = path.stem().string();
        const std::int32_t number = tarvo::LevelCatalog::LevelNumberOf(stem);
        const bool produced = number >= 1 && static_cast<std::size_t>(number) <= levelCount
            && stem == "Level" + std::to_string(number);
        if (stem.starts_with("Level") && !produced) {
            stale.push_back(path);
        }
    }
    return stale;
}

int Check(const tarvo::LevelParser& levels, const tarvo::RankParser& ranking,
    const std::filesystem::path& levelFolder, const std::filesystem::path& rankFile)
{
    int differences = 0;
    for (std::size_t i = 0; i < levels.levelDataList.size(); ++i) {
        const auto path = levelFolder / ("Level" + std::to_string(i + 1) + ".json");
        try {
            const auto record = tarvo::LevelData::FromJson(platform::ReadJson(ReadFile(path)).value);
            if (!(record == levels.levelDataList[i].ToLevelData())) {
                std::cerr << path.string() << " differs from row " << (i + 1) << " of the level sheet\n";
                ++differences;
            }
        } catch (const std::exception& error) {
            std::cerr << path.string() << ": " << error.what() << '\n';
            ++differences;
        }
    }
    for (const auto& path : StaleLevelFiles(levelFolder, levels.levelDataList.size())) {
        std::cerr << path.string() << " has no row in the level sheet\n";
        ++differences;
    }
    try {
        const auto data = tarvo::RankData::FromJson(platform::ReadJson(ReadFile(rankFile)).value);
        if (data.rankDataList != ranking.rankDataList) {
            std::cerr << rankFile.string() << " differs from the ranking sheet\n";
            ++differences;
        }
    } catch (const std::exception& error) {
        std::cerr << rankFile.string() << ": " << error.what() << '\n';
        ++differences;
    }
    if (differences == 0) {
        std::cout << "Assets match the sheets: " << levels.levelDataList.size() << " levels, "
                  << ranking.rankDataList.size() << " ranking rows.\n";
    }
    return differences == 0 ? 0 : 1;
}

} // namespace

int main(int argc, char** argv)
{
    if (platform::BuildVersion::Answer(argc, argv)) {
        return 0;
    }
    CLI::App app{"Imports the level and ranking sheets into the game's assets."};
    std::filesystem::path assets = "assets";
    std::filesystem::path levelSheet;
    std::filesystem::path rankSheet;
    bool check = false;
    bool checkAssets = false;
    app.add_option("--assets", assets, "The assets folder (default: assets)");
    app.add_option("--levels", levelSheet, "The level sheet (default: <assets>/tables/levels.csv)");
    app.add_option("--ranking", rankSheet, "The ranking sheet (default: <assets>/tables/ranking.csv)");
    app.add_flag("--check", check, "Write nothing; fail when the assets differ from the sheets");
    app.add_flag("--check-assets", checkAssets,
        "Write nothing; list every asset the game would skip or refuse, and fail when there is any");
    try {
        app.parse(argc, argv);
    } catch (const CLI::ParseError& error) {
        // Help is an answer; every refused command line exits 2.
        return app.exit(error) == 0 ? 0 : 2;
    }
    if (checkAssets) {
        return CheckAssetsCommand(assets);
    }
    if (levelSheet.empty()) {
        levelSheet = assets / "tables" / "levels.csv";
    }
    if (rankSheet.empty()) {
        rankSheet = assets / "tables" / "ranking.csv";
    }
    const std::filesystem::path levelFolder = assets / "GameLevels";
    const std::filesystem::path rankFile = assets / "tables" / "RankData.json";

    try {
        tarvo::LevelParser levels;
        levels.levelCsvFile = ReadFile(levelSheet);
        levels.Start();
        tarvo::RankParser ranking;
        ranking.levelCsvFile = ReadFile(rankSheet);
        ranking.Start();
        if (check) {
            return Check(levels, ranking, levelFolder, rankFile);
        }
        std::filesystem::create_directories(levelFolder);
        for (std::size_t i = 0; i < levels.levelDataList.size(); ++i) {
            levels.CreateLevelFile(i, levelFolder);
        }
        for (const auto& path : StaleLevelFiles(levelFolder, levels.levelDataList.size())) {
            std::filesystem::remove(path);
            std::cout << "Removed " << path.string() << '\n';
        }
        ranking.CreateDataFile(rankFile);
        std::cout << "Imported " << levels.levelDataList.size() << " levels and "
                  << ranking.rankDataList.size() << " ranking rows.\n";
        return 0;
    } catch (const platform::Error& error) {
        // The importers stop at the first bad row; say which kind of fault it was.
        std::cerr << "Import failed (" << error.TypeName() << "): " << error.what() << '\n';
        return 1;
    } catch (const std::exception& error) {
        std::cerr << "Import failed: " << error.what() << '\n';
        return 1;
    }
}
