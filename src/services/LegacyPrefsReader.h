#pragma once

// The legacy import's view of the engine's preference store.

#include "profile/ILegacyProfileReader.h"

namespace platform {
class Prefs;
}

namespace TarvoIntegration {

class LegacyPrefsReader final : public ILegacyProfileReader {
public:
    // prefs is borrowed for the reader's lifetime.
    explicit LegacyPrefsReader(platform::Prefs& store)
        : prefs(&store)
    {
    }
    [[nodiscard]] bool HasKey(std::string_view key) override;
    [[nodiscard]] std::int32_t GetInt(std::string_view key) override;
    [[nodiscard]] std::string GetString(std::string_view key) override;

private:
    platform::Prefs* prefs;
};

} // namespace TarvoIntegration
