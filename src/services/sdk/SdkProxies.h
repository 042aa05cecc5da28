#pragma once

// The objects through which the host calls back into the game, one per listener interface. Each
// moves the call to the main thread: events and catalog results are queued, snapshot work is
// run there while the host thread waits.

#include "services/sdk/HostBridge.h"

#include <atomic>
#include <functional>
#include <memory>
#include <string>

namespace NorvexSDK {

class NorvexSdkSnapshotProvider;

// Host events, queued for the facade's handlers in the order the host sent them.
class EventProxy final : public IHostEventListener {
public:
    void onEvent(const std::string& eventName, const std::string& payloadJson) override;
};

// The game's snapshot provider as the host sees it. Every call runs on the main thread, the host
// thread waiting up to the snapshot time-out; a time-out or a provider error raises
// InvalidOperationError to the host, and an empty snapshot is never returned.
class SnapshotProxy final : public IHostSnapshotProvider {
public:
    explicit SnapshotProxy(std::shared_ptr<NorvexSdkSnapshotProvider> provider);

    std::string buildSnapshot() override;
    std::string migrateSnapshot(const std::string& dataJson) override;
    bool tryApplySnapshot(const std::string& expectedLocalJson, const std::string& dataJson) override;
    void applySnapshot(const std::string& dataJson) override;
    bool hasPersistableData(const std::string& dataJson) override;

private:
    std::shared_ptr<NorvexSdkSnapshotProvider> _provider;
};

// One pending store catalog request. It completes once: a second answer with its id is ignored.
class StoreCatalogProxy final : public IHostStoreCatalogCallback,
                                public std::enable_shared_from_this<StoreCatalogProxy> {
public:
    using Completed = std::function<void(const std::string& resultJson)>;

    StoreCatalogProxy(std::string requestId, Completed completed);

    void onStoreCatalogResult(const std::string& requestId, const std::string& resultJson) override;
    [[nodiscard]] const std::string& RequestId() const noexcept { return _requestId; }

private:
    const std::string _requestId;
    Completed _completed;
    std::atomic<bool> answered{false};
};

} // namespace NorvexSDK
