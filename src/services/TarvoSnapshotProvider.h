#pragma once

// The game's cloud snapshot provider: the snapshot is exactly the encoded profile document of the
// bound account, built, checked, upgraded and applied through that account's store. Applying a
// restored snapshot is also the only way out of the store's recovery state. The facade runs every
// call on the main thread.

#include "services/sdk/NorvexSdkSnapshotProvider.h"

#include <functional>
#include <memory>
#include <string>

namespace TarvoIntegration {

class AccountProfileStore;

class TarvoSnapshotProvider final : public NorvexSDK::NorvexSdkSnapshotProvider {
public:
    // The store of the account bound now; it raises when there is none it may hand out.
    using AccountSource = std::function<std::shared_ptr<AccountProfileStore>()>;

    // ArgumentError "resolveAccount" for an empty source.
    explicit TarvoSnapshotProvider(AccountSource resolveAccount);

    [[nodiscard]] std::string BuildSnapshot() override;
    // An empty snapshot ("{}") never wipes local progress.
    void ApplySnapshot(const std::string& dataJson) override;
    // An older snapshot comes back as today's version, checked for this owner; "{}" stays "{}".
    [[nodiscard]] std::string MigrateSnapshot(const std::string& dataJson) override;
    // A snapshot of another account fails with "Profile account mismatch.".
    [[nodiscard]] bool HasPersistableData(const std::string& dataJson) override;

private:
    [[nodiscard]] std::shared_ptr<AccountProfileStore> Account() const;

    AccountSource resolveAccount;
};

} // namespace TarvoIntegration
