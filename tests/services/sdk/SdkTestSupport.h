/*
 * Gives a test control of both sides of the facade: the fixture resets its static state and pumps
 * frames, and the recording bridge stands in for the host. RegisterRecordingBridge stores a
 * factory in the registry, and the facade runs it when it needs a bridge. The test keeps the state
 * object that the factory hands to its bridges, so it can read calls, change answers and reach the
 * listener or callbacks the facade passed in. Register before NorvexSdk::Initialize, since the
 * bridge is looked up by class name.
 */
#pragma once

// Shared pieces of the SDK layer's tests: a fixture that starts every case like a fresh process
// with the test thread as the main thread, and a bridge that records what the facade asks.

#include "services/sdk/HostBridge.h"
#include "services/sdk/HostBridgeRegistry.h"
#include "services/sdk/MainThreadDispatcher.h"
#include "services/sdk/NorvexSdk.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

namespace NorvexSDK::testing {

class SdkTest : public ::testing::Test {
protected:
    // The dispatcher, the facade and the registry are static and outlive a test, so all three are
    // cleared here even though TearDown does it too. A case then does not depend on what ran
    // before it.
    void SetUp() override
    {
        MainThreadDispatcher::ResetForTesting();
        NorvexSdk::ResetForTesting();
        HostBridgeRegistry::Unregister(NorvexSdk::BridgeClass);
    }
    void TearDown() override
    {
        NorvexSdk::ResetForTesting();
        MainThreadDispatcher::ResetForTesting();
        // The registered factory may hold a pointer to a counter local to the test body, so it
        // must not be left for a later case to run.
        HostBridgeRegistry::Unregister(NorvexSdk::BridgeClass);
    }

    // Runs the work that host threads queued, as one frame of the main loop would.
    static void Pump()
    {
        // There is no driver until the dispatcher has been initialized, and Pump then does
        // nothing.
        if (DispatcherDriver* driver = MainThreadDispatcher::Driver()) {
            driver->RunFrame();
        }
    }
};

// A bridge that records each call by method name and answers from its fields.
class RecordingBridge final : public IHostBridge {
public:
    // Kept apart from the bridge because the facade owns the bridge and may destroy it, while the
    // test still needs the records. The lock covers calls only; set the other fields while no host
    // thread is using them.
    struct Shared {
        std::mutex lock;
        std::vector<std::string> calls;
        // The test calls this to raise events as the host would.
        std::shared_ptr<IHostEventListener> listener;
        std::shared_ptr<IHostSnapshotProvider> snapshot;
        // Request id and callback of the catalog requests not refused, in order. The test answers
        // them when and from whichever thread it likes.
        std::vector<std::pair<std::string, std::shared_ptr<IHostStoreCatalogCallback>>> catalogRequests;
        bool throwOnInitialize = false;
        bool throwOnCatalog = false;
        bool throwOnRestart = false;
        bool signedIn = true;
        std::optional<std::string> userId = "alice";
        bool builtinUi = true;

        // Returns a copy made under the lock, so the caller can search it while further calls are
        // recorded.
        [[nodiscard]] std::vector<std::string> Calls()
        {
            const std::lock_guard<std::mutex> guard(lock);
            return calls;
        }
    };

    explicit RecordingBridge(std::shared_ptr<Shared> shared)
        : state(std::move(shared))
    {
    }

    void setEventListener(std::shared_ptr<IHostEventListener> listener) override
    {
        Note("setEventListener");
        state->listener = std::move(listener);
    }
    void initialize(HostActivity* /*activity*/, const std::string& configJson) override
    {
        // Recorded before the possible throw, so a refused call still shows up in the list. The
        // other throwing methods keep the same order.
        Note("initialize:" + configJson);
        if (state->throwOnInitialize) {
            throw std::runtime_error("host refused the config");
        }
    }
    // The comma runs Note first, drops its result and returns the second operand. The other
    // one-line getters work the same way.
    bool installBuiltinUi() override { return Note("installBuiltinUi"), state->builtinUi; }
    void bootstrap() override { Note("bootstrap"); }
    void loginInteractive() override { Note("loginInteractive"); }
    void acceptLegalDocuments() override { Note("acceptLegalDocuments"); }
    bool isSignedIn() override { return Note("isSignedIn"), state->signedIn; }
    std::optional<std::string> getUserId() override { return Note("getUserId"), state->userId; }
    // There is no field for the name, so the facade meets a host that has none.
    std::optional<std::string> getDisplayName() override { return Note("getDisplayName"), std::nullopt; }
    void startPurchase(const std::string& productId) override { Note("startPurchase:" + productId); }
    bool startConsumablePurchase(const std::string& productId, const std::string& clientPurchaseId) override
    {
        Note("startConsumablePurchase:" + productId + ":" + clientPurchaseId);
        return true;
    }
    void registerConsumableProducts(const std::string& productsJson) override
    {
        Note("registerConsumableProducts:" + productsJson);
    }
    bool canUsePayments() override { return Note("canUsePayments"), true; }
    std::optional<std::string> getLocalizedProductPrice(const std::string& productId) override
    {
        Note("getLocalizedProductPrice:" + productId);
        return "1,99 €";
    }
    void finishPurchase(const std::string& transactionKey, bool localHandled) override
    {
        // FinishPurchase with iap:7 and false is recorded as finishPurchase:iap:7:false; tests
        // compare this text exactly.
        Note("finishPurchase:" + transactionKey + (localHandled ? ":true" : ":false"));
    }
    void setSnapshotProvider(std::shared_ptr<IHostSnapshotProvider> provider) override
    {
        Note("setSnapshotProvider");
        // Replaces the previous provider, so tests reach the one set last.
        state->snapshot = std::move(provider);
    }
    void markCloudDirty(const std::string& reason) override { Note("markCloudDirty:" + reason); }
    void saveCloudNow(const std::string& reason) override { Note("saveCloudNow:" + reason); }
    bool checkpointCloudLocal() override { return Note("checkpointCloudLocal"), true; }
    std::optional<std::string> getCachedRemoteSnapshot() override
    {
        return Note("getCachedRemoteSnapshot"), std::nullopt;
    }
    void redeemCode(const std::string& code) override { Note("redeemCode:" + code); }
    void finishRedeem(const std::string& transactionKey) override { Note("finishRedeem:" + transactionKey); }
    void trackEvent(const std::string& name, const std::string& propertiesJson) override
    {
        Note("trackEvent:" + name + ":" + propertiesJson);
    }
    void flushTelemetry() override { Note("flushTelemetry"); }
    void requestStoreCatalog(
        const std::string& requestId, std::shared_ptr<IHostStoreCatalogCallback> callback) override
    {
        Note("requestStoreCatalog");
        // Throws before storing, so a refused request leaves no callback behind that could answer
        // it later.
        if (state->throwOnCatalog) {
            throw std::runtime_error("catalog service down");
        }
        // Keeps the callback instead of answering, which lets a test see the request while it is
        // pending.
        state->catalogRequests.emplace_back(requestId, std::move(callback));
    }
    bool signOut() override { return Note("signOut"), true; }
    bool signOutAndRestart() override
    {
        Note("signOutAndRestart");
        // Shares its flag with restartApplication, so one setting makes both fail.
        if (state->throwOnRestart) {
            throw std::runtime_error("no restart");
        }
        return true;
    }
    bool restartApplication() override
    {
        Note("restartApplication");
        if (state->throwOnRestart) {
            throw std::runtime_error("no restart");
        }
        return true;
    }
    void requestBootstrapExit(const std::string& reason) override { Note("requestBootstrapExit:" + reason); }
    void onHostResume() override { Note("onHostResume"); }
    void onHostPause() override { Note("onHostPause"); }
    void onHostStop() override { Note("onHostStop"); }
    void onHostDestroy() override { Note("onHostDestroy"); }

private:
    // Takes the lock because host methods may be called from different threads. The returned 0
    // means nothing.
    int Note(const std::string& call)
    {
        const std::lock_guard<std::mutex> guard(state->lock);
        state->calls.push_back(call);
        return 0;
    }

    // Shared with the test and with other bridges from the same factory.
    std::shared_ptr<Shared> state;
};

// Registers a RecordingBridge under the facade's class name; counts the instances made.
inline std::shared_ptr<RecordingBridge::Shared> RegisterRecordingBridge(int* made = nullptr)
{
    auto shared = std::make_shared<RecordingBridge::Shared>();
    // The factory holds the state by value, so a second bridge, made after a cold-start reset for
    // example, adds to the same call list and obeys the same flags. The counter goes up once per
    // bridge made, not per registration.
    HostBridgeRegistry::Register(std::string(NorvexSdk::BridgeClass), [shared, made] {
        if (made != nullptr) {
            ++*made;
        }
        return std::make_unique<RecordingBridge>(shared);
    });
    return shared;
}

} // namespace NorvexSDK::testing
