#pragma once

// A headless engine for the play-session tests: its own data directory (prefs.json lands
// there), a recording audio device and a fixed display of the reference size.

#include "platform/engine/Engine.h"
#include "platform/engine/audio/NullAudioDevice.h"

#include <filesystem>
#include <memory>
#include <random>
#include <string>

namespace tarvo::test {

class ScratchDir {
public:
    ScratchDir()
    {
        std::random_device seed;
        path = std::filesystem::temp_directory_path()
            / ("tarvo-session-" + std::to_string(seed()) + std::to_string(seed()));
        std::filesystem::create_directories(path);
    }
    ~ScratchDir()
    {
        std::error_code ignored;
        std::filesystem::remove_all(path, ignored);
    }
    ScratchDir(const ScratchDir&) = delete;
    ScratchDir& operator=(const ScratchDir&) = delete;

    std::filesystem::path path;
};

struct SessionTestEngine {
    explicit SessionTestEngine(const std::filesystem::path& data)
        : engine(std::make_unique<platform::Engine>(platform::EngineOptions{
            .renderer = nullptr, .audio = &audio, .assetsRoot = TARVO_ASSETS_DIR, .dataPath = data}))
    {
    }

    platform::NullAudioDevice audio;
    std::unique_ptr<platform::Engine> engine;
};

} // namespace tarvo::test
