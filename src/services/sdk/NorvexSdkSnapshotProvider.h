#pragma once

// Base of the game's cloud snapshot provider: the host reads and writes the game's state only
// through it. The facade runs every call on the main thread.

#include <string>

namespace NorvexSDK {

class NorvexSdkSnapshotProvider {
public:
    virtual ~NorvexSdkSnapshotProvider() = default;

    // The JSON text of the current local state.
    [[nodiscard]] virtual std::string BuildSnapshot() = 0;
    // Replaces the local state with the snapshot.
    virtual void ApplySnapshot(const std::string& dataJson) = 0;
    // An older snapshot in today's form; by default unchanged.
    [[nodiscard]] virtual std::string MigrateSnapshot(const std::string& dataJson) { return dataJson; }
    // Whether the snapshot holds anything worth keeping; by default not.
    [[nodiscard]] virtual bool HasPersistableData(const std::string& /*dataJson*/) { return false; }
};

} // namespace NorvexSDK
