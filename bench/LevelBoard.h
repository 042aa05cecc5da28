#pragma once

// One level's board as the benches build it: an engine on the game's assets with the board's
// components, the game manager on the level, and the board generator with its product sets,
// ready for GenBoard. It sets the level catalog's source itself, so every case runs on its own.

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>

#include "board/BoardComponents.h"
#include "board/BoardGenerator.h"
#include "board/GamePlaySetting.h"
#include "board/ProductSet.h"
#include "level/EngineLevelSource.h"
#include "level/LevelCatalog.h"
#include "platform/LogCapture.h"
#include "platform/engine/Engine.h"
#include "session/GameManager.h"

namespace bench {

class LevelBoard {
public:
    // dataFolder: the engine's data folder under the temporary directory.
    LevelBoard(std::int32_t level, const std::string& dataFolder)
        : engine(platform::EngineOptions{
            .assetsRoot = TARVO_ASSETS_DIR, .dataPath = std::filesystem::temp_directory_path() / dataFolder})
    {
        tarvo::LevelCatalog::UseSource(std::make_unique<tarvo::EngineLevelSource>(TARVO_ASSETS_DIR));
        tarvo::RegisterBoardComponents(engine);
        auto& manager = engine.CreateNode("Controller").AddComponent<tarvo::GameManager>();
        manager.gamePlaySetting
            = tarvo::GamePlaySetting::FromJson(*engine.GetAssets().LoadRecord("settings/GamePlaySetting"));
        manager.currentLevel = level;
        board = &engine.CreateNode("GameBoard").AddComponent<tarvo::BoardGenerator>();
        board->productSetData
            = tarvo::ProductSet::FromJson(*engine.GetAssets().LoadRecord("settings/ProductSet"));
    }

    platform::LogCapture quiet; // generation logs a few lines per board
    platform::Engine engine;
    tarvo::BoardGenerator* board = nullptr;
};

} // namespace bench
