// Feeds arbitrary bytes as an object template (a ware template or a shelf scene) to the builder
// of a headless engine with the board's components registered. A template either builds into a
// node tree that runs a frame and goes away again, or is refused with a format error; nothing is
// left behind by a refusal.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string_view>

#include "board/BoardComponents.h"
#include "platform/Errors.h"
#include "platform/Json.h"
#include "platform/LogCapture.h"
#include "platform/SimulatedFileSystem.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Node.h"

namespace {

platform::Engine& Headless()
{
    static platform::SimulatedFileSystem disk;
    static const std::unique_ptr<platform::Engine> engine = [] {
        platform::EngineOptions options;
        options.assetsRoot = "/nonexistent-fuzz-assets";
        options.dataPath = "fuzz-data";
        options.fileSystem = &disk;
        auto made = std::make_unique<platform::Engine>(options);
        tarvo::RegisterBoardComponents(*made);
        return made;
    }();
    return *engine;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    platform::Json description;
    try {
        const platform::JsonReadResult read = platform::ReadJson(text);
        if (read.trailing || !read.value.is_object()) {
            return 0;
        }
        description = read.value;
    } catch (const platform::JsonSyntaxError&) {
        return 0;
    }
    const platform::LogCapture quiet;
    platform::Engine& engine = Headless();
    try {
        platform::Node& built = engine.CreateFromDescription(description, "Wares/1/1.json", nullptr);
        engine.Frame(1.0 / 60.0);
        built.Remove();
    } catch (const platform::Error&) {
        // Refused: the builder removed what it had made.
    }
    engine.Frame(1.0 / 60.0);
    return 0;
}
