#pragma once

// The start-up of a desktop session without the online services: the profile store of a local
// account in <data>/TarvoProfiles, bound to the player data facade and made ready, then the
// game manager enters the home screen for it.

#include <filesystem>
#include <string>

namespace tarvo {

class GameManager;

class LocalAccount {
public:
    LocalAccount() = delete;

    static constexpr const char* DefaultAccount = "local-player";
    static constexpr const char* ProfilesFolder = "TarvoProfiles";

    // Binds and readies the account's store; false (logged) when it cannot be opened or needs
    // recovery.
    [[nodiscard]] static bool Bind(const std::filesystem::path& dataDir, const std::string& account);
    // The game manager's start-up hook for that account.
    static void Start(GameManager& manager, const std::filesystem::path& dataDir, const std::string& account);
};

} // namespace tarvo
