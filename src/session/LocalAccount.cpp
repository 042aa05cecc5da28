/*
 * Opens a local account's profile store under the data folder and starts the game manager for it
 * only if that worked.
 */
#include "session/LocalAccount.h"

#include "platform/Errors.h"
#include "platform/Log.h"
#include "profile/AccountProfileStore.h"
#include "profile/PlayerData.h"
#include "session/GameManager.h"

#include <memory>

namespace tarvo {

using TarvoIntegration::AccountProfileStore;
using TarvoIntegration::PlayerData;

bool LocalAccount::Bind(const std::filesystem::path& dataDir, const std::string& account)
{
    try {
        const std::filesystem::path folder = dataDir / ProfilesFolder;
        std::filesystem::create_directories(folder);
        // Ready takes no store of its own, so the bind has to come first. A throw from here, from
        // Ready or from creating the folder ends as a logged false.
        PlayerData::Bind(std::make_shared<AccountProfileStore>(folder.string(), account));
        PlayerData::Ready();
        return true;
    } catch (const std::exception& error) {
        platform::Log::Error(
            "Local account unavailable: {}: {}", platform::ErrorTypeName(error), error.what());
        return false;
    }
}

void LocalAccount::Start(
    GameManager& manager, const std::filesystem::path& dataDir, const std::string& account)
{
    // On false the manager is not called at all, so it never starts an account without a store.
    if (Bind(dataDir, account)) {
        manager.InitializeAccount();
    }
}

} // namespace tarvo
