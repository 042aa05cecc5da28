#pragma once

// The level catalog's source in the game: the level records of "GameLevels" and the shelf scene
// templates, read through the engine's asset loader. It keeps a loader of its own on the same
// folder, since the catalog lives for the whole process and may outlive any one engine.

#include <filesystem>

#include "level/LevelAssetSource.h"
#include "platform/engine/assets/Assets.h"

namespace tarvo {

class EngineLevelSource final : public LevelAssetSource {
public:
    explicit EngineLevelSource(std::filesystem::path assetsRoot);

    // Installs a source on the same folder as assets unless the catalog already has one.
    static void InstallIfNone(const platform::Assets& assets);

    [[nodiscard]] std::vector<LevelAsset> LoadLevelAssets() override;
    [[nodiscard]] bool TemplateExists(std::string_view path) override;

    static constexpr std::string_view kFolder = "GameLevels";

private:
    platform::Assets assets;
};

} // namespace tarvo
