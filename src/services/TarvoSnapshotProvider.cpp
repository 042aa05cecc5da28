/*
 * Lets the game's account store act as the host's snapshot source. Each operation that needs the
 * store asks Account() again, so it works on the account bound at that moment and raises when
 * there is none. Applying, migrating and checking first let an empty object through without
 * looking up a store.
 */
#include "services/TarvoSnapshotProvider.h"

#include "platform/Errors.h"
#include "profile/AccountProfileStore.h"
#include "profile/PlayerData.h"
#include "profile/PlayerProfile.h"
#include "profile/StoreCatalog.h"

#include <utility>

namespace TarvoIntegration {

TarvoSnapshotProvider::TarvoSnapshotProvider(AccountSource source)
    : resolveAccount(std::move(source))
{
    if (!resolveAccount) {
        throw platform::ArgumentError("resolveAccount");
    }
}

std::shared_ptr<AccountProfileStore> TarvoSnapshotProvider::Account() const
{
    std::shared_ptr<AccountProfileStore> store = resolveAccount();
    if (!store) {
        throw platform::InvalidOperationError("No account profile is bound.");
    }
    return store;
}

std::string TarvoSnapshotProvider::BuildSnapshot()
{
    return Account()->BuildSnapshot();
}

void TarvoSnapshotProvider::ApplySnapshot(const std::string& dataJson)
{
    if (StoreCatalog::ReadObject(dataJson).empty()) {
        return;
    }
    // Holding one shared pointer keeps the store alive for both calls and makes the refresh use
    // the same store that took the snapshot, which has to come first.
    const std::shared_ptr<AccountProfileStore> restored = Account();
    restored->ApplySnapshot(dataJson);
    PlayerData::RefreshAfterRestore(restored.get());
}

std::string TarvoSnapshotProvider::MigrateSnapshot(const std::string& dataJson)
{
    if (StoreCatalog::ReadObject(dataJson).empty()) {
        return "{}";
    }
    return PlayerProfile::Encode(PlayerProfile::Parse(dataJson, Account()->OwnerId()));
}

bool TarvoSnapshotProvider::HasPersistableData(const std::string& dataJson)
{
    const platform::Json document = StoreCatalog::ReadObject(dataJson);
    if (document.empty()) {
        return false;
    }
    PlayerProfile::Validate(document, Account()->OwnerId());
    return PlayerProfile::HasPersistableData(dataJson);
}

} // namespace TarvoIntegration
