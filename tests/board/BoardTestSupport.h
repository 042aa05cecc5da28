#pragma once

// Shared set-up of the board tests: a headless engine on an assets folder, a board node, a plain
// host in place of the game manager and a level source the test fills.

#include <filesystem>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "board/BoardComponents.h"
#include "board/BoardGenerator.h"
#include "board/BoardHost.h"
#include "board/GamePlaySetting.h"
#include "board/ShelfController.h"
#include "board/WaresController.h"
#include "level/LevelAssetSource.h"
#include "level/LevelCatalog.h"
#include "platform/LogCapture.h"
#include "platform/engine/Engine.h"

namespace tarvo::testing {

class TestHost final : public BoardHost {
public:
    std::int32_t level = 1;
    GamePlaySetting setting;
    bool inGame = true;

    [[nodiscard]] std::int32_t CurrentLevel() const override { return level; }
    [[nodiscard]] const GamePlaySetting& PlaySetting() const override { return setting; }
    [[nodiscard]] bool InGame() const override { return inGame; }
    // Generation reports nothing to the session.
    bool UpdateStageProgress() override { return false; }
    void HideTut() override { }
    [[nodiscard]] std::int32_t ComboCount() const override { return 0; }
    void SpawnStar(glm::vec3, std::int32_t) override { }
    void PlaySelectSound() override { }
    void PlayComboSound() override { }
    void ClearHaptic() override { }
    [[nodiscard]] platform::ParticleBurst* ComboVfx() override { return nullptr; }
    [[nodiscard]] ClearVfx* ClearEffect() override { return nullptr; }
};

class FakeLevelSource final : public LevelAssetSource {
public:
    std::vector<LevelAsset> assets;
    // Scene templates the catalog is told exist (the generator still checks the real assets).
    bool everySceneExists = true;

    std::vector<LevelAsset> LoadLevelAssets() override { return assets; }
    bool TemplateExists(std::string_view) override { return everySceneExists; }
};

inline std::filesystem::path FixtureAssets()
{
    return std::filesystem::path(TARVO_FIXTURES_DIR) / "board";
}

// An engine with the board's types registered and one board node. Installs the host and the
// level source, and takes both away again when it goes.
class BoardWorld {
public:
    explicit BoardWorld(const std::filesystem::path& assetsRoot)
        : engine(platform::EngineOptions{.assetsRoot = assetsRoot,
            .dataPath = std::filesystem::temp_directory_path() / "tarvo-board-tests"})
    {
        RegisterBoardComponents(engine);
        platform::Node& node = engine.CreateNode("GameBoard");
        board = &node.AddComponent<BoardGenerator>();
        board->shelfLayerMask = ShelfLayerMask();
        board->waresLayerMask = WaresLayerMask();
        auto fake = std::make_unique<FakeLevelSource>();
        source = fake.get();
        LevelCatalog::UseSource(std::move(fake));
        BoardHost::Install(&host);
    }
    ~BoardWorld()
    {
        BoardHost::Uninstall(&host);
        LevelCatalog::UseSource(nullptr);
    }
    BoardWorld(const BoardWorld&) = delete;
    BoardWorld& operator=(const BoardWorld&) = delete;

    // Makes the record the only level, as Level<number>, and plays it.
    void PlayLevel(const LevelData& record, std::int32_t number = 1)
    {
        auto fake = std::make_unique<FakeLevelSource>();
        fake->assets = {{"Level" + std::to_string(number), record}};
        source = fake.get();
        LevelCatalog::UseSource(std::move(fake));
        host.level = number;
    }

    // Generation logs a few lines per board; the tests that read them keep their own capture.
    platform::LogCapture quiet;
    platform::Engine engine;
    TestHost host;
    BoardGenerator* board = nullptr;
    FakeLevelSource* source = nullptr;
};

// Every ware on the three-column shelves and the single-push shelves.
inline std::vector<WaresController*> AllWares(const BoardGenerator& board)
{
    std::vector<WaresController*> wares;
    for (const auto* list : {&board.shelfControllerList, &board.singlePushControllerList}) {
        for (const auto& shelf : *list) {
            for (const ShelfSlot& slot : shelf->shelfSlotList) {
                for (const auto& ware : slot.waresInRowSlot) {
                    if (ware) {
                        wares.push_back(ware.Get());
                    }
                }
            }
        }
    }
    return wares;
}

} // namespace tarvo::testing
