#pragma once

// The host bridge: the platform side of the SDK, which owns sign-in, consent, payments, gift
// codes, the store catalog and the cloud copy of the profile. The facade (NorvexSdk) is the only
// game code that calls it; the host calls back through the three listener interfaces below, on
// any of its own threads. On the phone the bridge is the platform's class; on the desktop it is
// LocalHost. Method names are the host's own.

#include <memory>
#include <optional>
#include <string>

namespace NorvexSDK {

// What the host needs of the running app window, if anything; opaque to the game.
struct HostActivity;

// Events of the host: one call per event, with a name from SdkEvents and a JSON payload.
class IHostEventListener {
public:
    virtual ~IHostEventListener() = default;
    virtual void onEvent(const std::string& eventName, const std::string& payloadJson) = 0;
};

// The game's cloud snapshot, read and written by the host. Each call may block its thread while
// the main thread does the work, and raises when that times out.
class IHostSnapshotProvider {
public:
    virtual ~IHostSnapshotProvider() = default;
    virtual std::string buildSnapshot() = 0;
    virtual std::string migrateSnapshot(const std::string& dataJson) = 0;
    // Applies dataJson only if the local snapshot is exactly expectedLocalJson.
    virtual bool tryApplySnapshot(const std::string& expectedLocalJson, const std::string& dataJson) = 0;
    virtual void applySnapshot(const std::string& dataJson) = 0;
    virtual bool hasPersistableData(const std::string& dataJson) = 0;
};

// The answer to one store catalog request.
class IHostStoreCatalogCallback {
public:
    virtual ~IHostStoreCatalogCallback() = default;
    virtual void onStoreCatalogResult(const std::string& requestId, const std::string& resultJson) = 0;
};

class IHostBridge {
public:
    virtual ~IHostBridge() = default;

    // Attached first, before initialize.
    virtual void setEventListener(std::shared_ptr<IHostEventListener> listener) = 0;
    virtual void initialize(HostActivity* activity, const std::string& configJson) = 0;
    virtual bool installBuiltinUi() = 0;
    virtual void bootstrap() = 0;
    virtual void loginInteractive() = 0;
    virtual void acceptLegalDocuments() = 0;

    virtual bool isSignedIn() = 0;
    // None when nobody is signed in.
    virtual std::optional<std::string> getUserId() = 0;
    virtual std::optional<std::string> getDisplayName() = 0;

    virtual void startPurchase(const std::string& productId) = 0;
    virtual bool startConsumablePurchase(const std::string& productId, const std::string& clientPurchaseId)
        = 0;
    virtual void registerConsumableProducts(const std::string& productsJson) = 0;
    virtual bool canUsePayments() = 0;
    virtual std::optional<std::string> getLocalizedProductPrice(const std::string& productId) = 0;
    virtual void finishPurchase(const std::string& transactionKey, bool localHandled) = 0;

    virtual void setSnapshotProvider(std::shared_ptr<IHostSnapshotProvider> provider) = 0;
    virtual void markCloudDirty(const std::string& reason) = 0;
    virtual void saveCloudNow(const std::string& reason) = 0;
    virtual bool checkpointCloudLocal() = 0;
    virtual std::optional<std::string> getCachedRemoteSnapshot() = 0;

    virtual void redeemCode(const std::string& code) = 0;
    // The game set the redemption result with this key aside for good; the host stops sending it.
    virtual void finishRedeem(const std::string& transactionKey) = 0;
    virtual void trackEvent(const std::string& name, const std::string& propertiesJson) = 0;
    virtual void flushTelemetry() = 0;
    // The callback is answered once, with the same request id.
    virtual void requestStoreCatalog(
        const std::string& requestId, std::shared_ptr<IHostStoreCatalogCallback> callback)
        = 0;

    virtual bool signOut() = 0;
    virtual bool signOutAndRestart() = 0;
    virtual bool restartApplication() = 0;
    virtual void requestBootstrapExit(const std::string& reason) = 0;

    virtual void onHostResume() = 0;
    virtual void onHostPause() = 0;
    virtual void onHostStop() = 0;
    virtual void onHostDestroy() = 0;
};

} // namespace NorvexSDK
