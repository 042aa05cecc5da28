#pragma once

// Where the level catalog reads from: the level assets of the folder "GameLevels" and a check
// that a shelf scene template exists. The game reads the engine's assets; tests install a fake.

#include <string>
#include <string_view>
#include <vector>

#include "level/LevelData.h"

namespace tarvo {

struct LevelAsset {
    // The asset's name without folder or extension, e.g. "Level7".
    std::string name;
    LevelData data;
};

class LevelAssetSource {
public:
    virtual ~LevelAssetSource() = default;

    // Every asset of "GameLevels" that reads as a level record, in the loader's order.
    [[nodiscard]] virtual std::vector<LevelAsset> LoadLevelAssets() = 0;
    // Whether an object template exists at an asset path such as "Shelves/3/Scene3".
    [[nodiscard]] virtual bool TemplateExists(std::string_view path) = 0;
};

} // namespace tarvo
