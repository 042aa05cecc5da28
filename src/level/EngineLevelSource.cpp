#include "level/EngineLevelSource.h"

#include <memory>
#include <string>

#include "level/LevelCatalog.h"

namespace tarvo {

EngineLevelSource::EngineLevelSource(std::filesystem::path assetsRoot)
    : assets(std::move(assetsRoot))
{
}

void EngineLevelSource::InstallIfNone(const platform::Assets& engineAssets)
{
    if (!LevelCatalog::HasSource()) {
        LevelCatalog::UseSource(std::make_unique<EngineLevelSource>(engineAssets.Root()));
    }
}

std::vector<LevelAsset> EngineLevelSource::LoadLevelAssets()
{
    std::vector<LevelAsset> found;
    for (const std::string& name : assets.ListFolder(kFolder)) {
        // An asset that does not read as a level record is not a level; the catalog skips it
        // like any other invalid one.
        try {
            const auto record = assets.LoadRecord(std::string(kFolder) + "/" + name);
            found.push_back(LevelAsset{name, LevelData::FromJson(*record)});
        } catch (const std::exception&) {
            continue;
        }
    }
    return found;
}

bool EngineLevelSource::TemplateExists(std::string_view path)
{
    return assets.Exists(path);
}

} // namespace tarvo
