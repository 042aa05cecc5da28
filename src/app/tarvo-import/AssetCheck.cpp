/*
 * Runs the assets under one folder through the game's own loaders and builders and turns each
 * exception into a problem entry with the file's path and the reason. CheckAssets keeps the log
 * quiet, builds one Checker and calls Run, which takes levels, templates, settings and ranking in
 * turn and sweeps up the remaining files last. Each file passes through Check, which counts it and
 * notes it as covered. The sweep skips covered JSON files, so the specific checks must come before
 * it.
 */
#include "app/tarvo-import/AssetCheck.h"

#include "board/BoardComponents.h"
#include "board/GamePlaySetting.h"
#include "board/ProductSet.h"
#include "board/ShelfController.h"
#include "level/EngineLevelSource.h"
#include "level/LevelCatalog.h"
#include "level/LevelData.h"
#include "level/RankData.h"
#include "platform/Errors.h"
#include "platform/FileSystem.h"
#include "platform/Json.h"
#include "platform/LogCapture.h"
#include "platform/SimulatedFileSystem.h"
#include "platform/Text.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Node.h"
#include "platform/engine/assets/Assets.h"

#include <algorithm>
#include <exception>
#include <functional>
#include <set>
#include <system_error>

namespace tarvo {

namespace {

namespace fs = std::filesystem;

// Serves a single run: Run moves the result out, and covered keeps the files of that run.
class Checker {
public:
    explicit Checker(const fs::path& assetsRoot)
        : root(assetsRoot)
        , engine(Options(assetsRoot, disk))
        , levels(assetsRoot)
    {
        // Registered before Run builds a template, because CheckShelves looks for a
        // ShelfController on the built nodes.
        RegisterBoardComponents(engine);
    }

    AssetCheckResult Run()
    {
        CheckLevels();
        CheckTemplates(
            "Shelves", [](const std::string& id) { return "Scene" + id; }, true);
        CheckTemplates(
            "Wares", [](const std::string& id) { return id; }, false);
        CheckSettings();
        CheckRanking();
        CheckRest();
        // The sort is not stable, so several problems of one file may come in any order among
        // themselves.
        std::sort(result.problems.begin(), result.problems.end(),
            [](const AssetProblem& a, const AssetProblem& b) { return a.file < b.file; });
        // A member is not moved implicitly on return; without the move the whole problem list
        // would be copied.
        return std::move(result);
    }

private:
    // Static, since it runs while engine is still being initialised; what it needs of the object
    // comes in as arguments.
    static platform::EngineOptions Options(const fs::path& assetsRoot, platform::SimulatedFileSystem& files)
    {
        platform::EngineOptions options;
        options.assetsRoot = assetsRoot;
        options.dataPath = "asset-check";
        // Nothing of the check is written anywhere.
        options.fileSystem = &files;
        return options;
    }

    // The path is worked out from the text alone, with forward slashes on every platform, so that
    // it equals the literal labels used below: assets/tables/RankData.json under the root assets
    // gives tables/RankData.json, the label CheckRanking uses.
    [[nodiscard]] std::string Relative(const fs::path& file) const
    {
        return file.lexically_relative(root).generic_string();
    }

    // Runs one check of file; an error is its problem.
    void Check(const std::string& file, const std::function<void()>& check)
    {
        // Noted before the check runs, so a file that fails is covered too and CheckRest does not
        // report it a second time.
        covered.insert(file);
        ++result.checked;
        try {
            check();
        } catch (const std::exception& error) {
            Refuse(file, error.what());
        }
    }

    void Refuse(const std::string& file, std::string reason)
    {
        // The loader's messages begin with the file already.
        if (reason.starts_with(file + ": ")) {
            // The two extra characters are the colon and the space: for the file a.json, "a.json:
            // bad" loses 8 characters and leaves "bad".
            reason.erase(0, file.size() + 2);
        }
        result.problems.push_back({file, std::move(reason)});
    }

    // A folder that is missing or cannot be opened gives an empty list; an error during the walk
    // ends it with the files found so far.
    [[nodiscard]] std::vector<fs::path> FilesUnder(const fs::path& folder, std::string_view extension) const
    {
        std::vector<fs::path> files;
        std::error_code error;
        for (fs::recursive_directory_iterator it(folder, error), end; !error && it != end;
             it.increment(error)) {
            if (it->is_regular_file(error) && it->path().extension() == extension) {
                files.push_back(it->path());
            }
        }
        // Directory order is unspecified; sorting makes the order of the checks repeatable.
        std::sort(files.begin(), files.end());
        return files;
    }

    void CheckLevels()
    {
        for (const fs::path& file : FilesUnder(root / EngineLevelSource::kFolder, ".json")) {
            const std::string name = file.stem().string();
            const std::string label = Relative(file);
            Check(label, [&] {
                const auto record = engine.GetAssets().LoadRecord(label);
                const LevelAsset asset{name, LevelData::FromJson(*record)};
                // SkipReason returns its finding instead of throwing, so it is turned into an
                // exception here for Check to record.
                if (const auto reason = LevelCatalog::SkipReason(asset, levels)) {
                    throw platform::FormatError("skipped: " + *reason);
                }
            });
        }
    }

    // Every <folder>/<id>/<name>.json builds; a shelf scene also has its shelves under its first
    // child, each with a ShelfController, at least one of three columns.
    void CheckTemplates(
        const std::string& folder, const std::function<std::string(const std::string&)>& nameOf, bool scene)
    {
        std::error_code error;
        std::vector<fs::path> ids;
        for (fs::directory_iterator it(root / folder, error), end; !error && it != end; it.increment(error)) {
            // Only direct subfolders count as ids. Loose JSON files, and further ones inside an id
            // folder, are left to CheckRest.
            if (it->is_directory(error)) {
                ids.push_back(it->path());
            }
        }
        std::sort(ids.begin(), ids.end());
        for (const fs::path& idFolder : ids) {
            const std::string id = idFolder.filename().string();
            // The id 12 gives Shelves/12/Scene12 for a shelf scene and Wares/12/12 for a ware.
            const std::string path = folder + "/" + id + "/" + nameOf(id);
            Check(path + ".json", [&] {
                if (!engine.GetAssets().Exists(path)) {
                    throw platform::FormatError(
                        "missing: the folder " + folder + "/" + id + " has no " + nameOf(id) + ".json");
                }
                platform::Node& built = engine.CreateFromTemplate(path);
                const auto removeBuilt = [&built] { built.Remove(); };
                // The built node belongs to the engine that all templates share, so it is removed
                // on failure as well as on success; otherwise refused templates would pile up
                // there.
                try {
                    if (scene) {
                        CheckShelves(built);
                    } else if (!platform::ParseInt32(built.Name())) {
                        throw platform::FormatError(
                            "a ware template's name must be its product id, not \"" + built.Name() + "\"");
                    }
                } catch (...) {
                    removeBuilt();
                    throw;
                }
                removeBuilt();
            });
        }
    }

    // Throws at the first fault, so a scene adds at most one problem per run.
    static void CheckShelves(const platform::Node& scene)
    {
        if (scene.ChildCount() == 0) {
            throw platform::FormatError("a shelf scene holds its shelves under its first child");
        }
        const platform::Node& shelves = scene.Child(0);
        int triples = 0;
        for (std::size_t i = 0; i < shelves.ChildCount(); ++i) {
            const ShelfController* shelf = shelves.Child(i).GetComponent<ShelfController>();
            if (shelf == nullptr) {
                throw platform::FormatError("shelf " + shelves.Child(i).Name() + " has no ShelfController");
            }
            triples += shelf->type == ShelfType::TRIPLE ? 1 : 0;
        }
        // One such shelf is enough, whatever the others are. A first child without any shelves
        // also ends here, with a count of 0.
        if (triples == 0) {
            throw platform::FormatError("the scene has no shelf of three columns");
        }
    }

    void CheckSettings()
    {
        Check("settings/GamePlaySetting.json", [&] {
            // The parsed value is dropped; that FromJson does not throw is the whole check.
            static_cast<void>(
                GamePlaySetting::FromJson(*engine.GetAssets().LoadRecord("settings/GamePlaySetting")));
        });
        Check("settings/ProductSet.json", [&] {
            const ProductSet sets
                = ProductSet::FromJson(*engine.GetAssets().LoadRecord("settings/ProductSet"));
            if (sets.productSetList.empty()) {
                throw platform::FormatError("there is no product set");
            }
            // Gathered first so that every missing product is listed, although one exception can
            // carry only one reason.
            std::vector<std::string> faults;
            for (const ProductItem& set : sets.productSetList) {
                for (const std::int32_t product : set.productList) {
                    const std::string id = std::to_string(product);
                    if (!engine.GetAssets().Exists("Wares/" + id + "/" + id)) {
                        faults.push_back("set " + std::to_string(set.ID) + " names product " + id
                            + ", which has no ware template Wares/" + id + "/" + id + ".json");
                    }
                }
            }
            // Starts at 1 because the first fault is thrown below and recorded by Check. Three
            // faults thus give three problems, two from here and one from the throw, while the
            // file counts once as checked.
            for (std::size_t i = 1; i < faults.size(); ++i) {
                Refuse("settings/ProductSet.json", faults[i]);
            }
            if (!faults.empty()) {
                throw platform::FormatError(faults.front());
            }
        });
    }

    void CheckRanking()
    {
        Check("tables/RankData.json", [&] {
            static_cast<void>(RankData::FromJson(*engine.GetAssets().LoadRecord("tables/RankData")));
        });
    }

    // Every picture decodes, and every other JSON file reads as strict JSON.
    void CheckRest()
    {
        for (const fs::path& file : FilesUnder(root, ".png")) {
            const std::string label = Relative(file);
            Check(label, [&] { static_cast<void>(engine.GetAssets().LoadPicture(label)); });
        }
        for (const fs::path& file : FilesUnder(root, ".json")) {
            const std::string label = Relative(file);
            if (covered.contains(label)) {
                continue;
            }
            Check(label, [&] { static_cast<void>(engine.GetAssets().LoadRecord(label)); });
        }
    }

    fs::path root;
    // Must stay declared before engine, whose options hold its address: members are constructed in
    // this order and destroyed in reverse.
    platform::SimulatedFileSystem disk;
    platform::Engine engine;
    EngineLevelSource levels;
    // Labels relative to root, in the form Relative gives; CheckRest compares against them.
    std::set<std::string> covered;
    AssetCheckResult result;
};

} // namespace

AssetCheckResult CheckAssets(const std::filesystem::path& root)
{
    // The builders log what they refuse; the check reports it in its own list.
    const platform::LogCapture quiet;
    Checker checker(root);
    return checker.Run();
}

} // namespace tarvo
