// Feeds arbitrary bytes to the level-record reader and the catalog's rules. A record that reads
// must write back as the same record, and the catalog must either serve every level number
// from what it accepted or refuse with its one message: never a record it would have skipped.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "level/LevelAssetSource.h"
#include "level/LevelCatalog.h"
#include "level/LevelData.h"
#include "platform/Errors.h"
#include "platform/Json.h"

namespace {

class OneRecord final : public tarvo::LevelAssetSource {
public:
    explicit OneRecord(std::vector<tarvo::LevelAsset> given)
        : assets(std::move(given))
    {
    }
    std::vector<tarvo::LevelAsset> LoadLevelAssets() override { return assets; }
    bool TemplateExists(std::string_view path) override { return path == "Shelves/1/Scene1"; }

private:
    std::vector<tarvo::LevelAsset> assets;
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    tarvo::LevelData record;
    try {
        const platform::JsonReadResult read = platform::ReadJson(text);
        if (read.trailing) {
            return 0;
        }
        record = tarvo::LevelData::FromJson(read.value);
    } catch (const platform::Error&) {
        return 0;
    }
    if (!(tarvo::LevelData::FromJson(record.ToJson()) == record)) {
        std::fprintf(stderr, "a level record does not write back as itself\n");
        std::abort();
    }

    // The record under a name made of the text's first bytes, then under a plain name.
    const std::string name = "Level" + std::string(text.substr(0, std::min<std::size_t>(text.size(), 4)));
    tarvo::LevelCatalog::UseSource(
        std::make_unique<OneRecord>(std::vector<tarvo::LevelAsset>{{name, record}, {"Level3", record}}));
    try {
        for (const std::int32_t level : {-5, 0, 1, 3, 4, 11, 2147483647}) {
            const tarvo::LevelData served = tarvo::LevelCatalog::Resolve(level);
            const bool valid = served.ID >= 1 && served.sceneID == 1 && served.totalProductCount >= 1
                && (served.time > 0 || served.time == -1);
            if (!valid) {
                std::fprintf(stderr, "the catalog served a record it should have skipped\n");
                std::abort();
            }
        }
    } catch (const platform::InvalidOperationError& error) {
        if (std::string(error.what()) != "No valid level assets.") {
            std::fprintf(stderr, "unexpected catalog error: %s\n", error.what());
            std::abort();
        }
    }
    return 0;
}
