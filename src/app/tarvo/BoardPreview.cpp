/*
 * Builds a single level's board in a scene of its own and turns the outcome into an exit code.
 * RunBoardPreview starts the desktop app and registers the scene; the scene's callback runs
 * BuildPreview, which sets up the manager and the board, seeds the generator and generates. The
 * two sides share one PreviewOutcome, filled during the scene and read after the app has returned.
 */
#include "app/tarvo/BoardPreview.h"
#include "app/tarvo/HintDriver.h"

#include <iostream>
#include <memory>
#include <string>

#include "board/BoardComponents.h"
#include "board/BoardGenerator.h"
#include "board/GamePlaySetting.h"
#include "board/ProductSet.h"
#include "board/ShelfController.h"
#include "board/WaresController.h"
#include "platform/Errors.h"
#include "platform/Log.h"
#include "platform/LogCapture.h"
#include "platform/Random.h"
#include "platform/desktop/DesktopApp.h"
#include "platform/desktop/DesktopOptions.h"
#include "platform/engine/Engine.h"
#include "session/GameManager.h"

namespace tarvo {

namespace {

constexpr const char* kPreviewScene = "BoardPreview";

// Starts out as a failure, so an app that ends before the scene was built is reported as one, with
// no reason given.
struct PreviewOutcome {
    bool built = false;
    std::string failure;
};

// Walks both shelf lists of the board; empty places in a slot are null and are not counted.
std::size_t CountWares(const BoardGenerator& board)
{
    std::size_t count = 0;
    for (const auto* list : {&board.shelfControllerList, &board.singlePushControllerList}) {
        for (const auto& shelf : *list) {
            for (const ShelfSlot& slot : shelf->shelfSlotList) {
                for (const auto& ware : slot.waresInRowSlot) {
                    if (ware) {
                        ++count;
                    }
                }
            }
        }
    }
    return count;
}

void BuildPreview(platform::Engine& engine, std::int32_t level, std::uint64_t seed,
    std::optional<double> hintAt, PreviewOutcome& outcome)
{
    RegisterBoardComponents(engine);
    platform::Assets& assets = engine.GetAssets();

    GameManager& manager = engine.CreateNode("Controller").AddComponent<GameManager>();
    manager.gamePlaySetting = GamePlaySetting::FromJson(*assets.LoadRecord("settings/GamePlaySetting"));
    manager.currentLevel = level;
    manager.currentState = GameManager::GAME_STATE::IN_GAME;

    BoardGenerator& board = engine.CreateNode("GameBoard").AddComponent<BoardGenerator>();
    board.productSetData = ProductSet::FromJson(*assets.LoadRecord("settings/ProductSet"));
    board.shelfLayerMask = ShelfLayerMask();
    board.waresLayerMask = WaresLayerMask();
    manager.gameBoard = &board;

    // Seeded right before generation, so that nothing drawn while the scene was set up shifts
    // the board.
    platform::Random::Seed(seed);
    // Must be in place before GenBoard, whose logged errors are the only reason available when it
    // returns false.
    platform::LogCapture capture(true);
    outcome.built = board.GenBoard();
    if (!outcome.built) {
        for (const platform::LogLine& line : capture.Lines()) {
            if (line.level == platform::LogLevel::Error) {
                // Each error overwrites the one before, so the last one logged is reported.
                outcome.failure = line.text;
            }
        }
        engine.GetApp().Quit();
        return;
    }
    platform::Log::Info("Board preview: level {} (record {}, scene {}), seed {}, {} wares", level,
        board.currentLv.ID, board.currentLv.sceneID, seed, CountWares(board));
    // Tests whether a time was given, not its value, so a hint at 0 seconds still works.
    if (hintAt) {
        engine.CreateNode("HintDriver").AddComponent<HintDriver>(*hintAt);
    }
}

} // namespace

int RunBoardPreview(const platform::DesktopOptions& options, std::int32_t level, std::uint64_t seed,
    std::optional<double> hintAt)
{
    platform::DesktopOptions run = options;
    if (run.mode != platform::RunMode::Windowed && !run.frames) {
        run.frames = 2;
    }
    // Shared because both callbacks hold a copy and the result is read here once Run is over.
    auto outcome = std::make_shared<PreviewOutcome>();
    platform::DesktopApp app(run);
    const int code = app.Run([level, seed, hintAt, outcome](platform::Engine& engine) {
        engine.RegisterScene(kPreviewScene, [level, seed, hintAt, outcome](platform::Engine& scene) {
            // Missing or broken settings are reported like a failed board, not as a scene fault.
            try {
                BuildPreview(scene, level, seed, hintAt, *outcome);
            } catch (const std::exception& error) {
                // Reset because the board may already have been built when a later step, such as
                // adding the hint, throws.
                outcome->built = false;
                outcome->failure = std::string(platform::ErrorTypeName(error)) + ": " + error.what();
                scene.GetApp().Quit();
            }
        });
        return std::string(kPreviewScene);
    });
    if (!outcome->built) {
        std::cerr << "Board preview of level " << level << " failed"
                  << (outcome->failure.empty() ? std::string(".") : ": " + outcome->failure) << '\n';
        // Quitting after a failed board may still give code 0, so 2 is put in its place; a
        // non-zero code from the app is kept.
        return code != 0 ? code : 2;
    }
    return code;
}

} // namespace tarvo
