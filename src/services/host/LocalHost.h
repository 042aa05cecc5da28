#pragma once

// The desktop stand-in for the platform host: a real host with its own threads and state, not a
// test double. It signs in a device account (--account, else the last one, else "local-player"),
// shows its terms once per account on screens of its own above the game's gate, keeps the cloud
// copy of each account's snapshot in its state folder and reconciles it with the game's local
// state before it reports "BootstrapReady". Every call back into the game goes through one
// ordered channel thread; the store and gift-code modules plug in through LocalHostCommerce and
// share that channel and the state folder.
//
// The bridge methods are called on the main thread. Threads start in initialize and stop in
// onHostDestroy or when the host is destroyed.

#include "services/host/HostFaults.h"
#include "services/sdk/HostBridge.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

namespace platform {
class Engine;
}

namespace tarvo {

class HostChannel;
class HostStateFolder;

// What a module of the host may use: the ordered channel, the state folder, events to the game
// (delivered through the channel with the host's faults), the signed-in account and the trace.
struct LocalHostContext {
    HostChannel& channel;
    HostStateFolder& state;
    std::function<void(const std::string& eventName, const std::string& payloadJson)> emit;
    std::function<std::optional<std::string>()> account;
    std::function<void(const std::string& line)> trace;
};

// The store, purchase and gift-code side of the host. Without one the host has no payments and
// answers catalog requests with an error payload.
class LocalHostCommerce {
public:
    virtual ~LocalHostCommerce() = default;
    virtual bool canUsePayments() = 0;
    virtual void startPurchase(const std::string& productId) = 0;
    virtual bool startConsumablePurchase(const std::string& productId, const std::string& clientPurchaseId)
        = 0;
    virtual void registerConsumableProducts(const std::string& productsJson) = 0;
    virtual std::optional<std::string> getLocalizedProductPrice(const std::string& productId) = 0;
    virtual void finishPurchase(const std::string& transactionKey, bool localHandled) = 0;
    virtual void redeemCode(const std::string& code) = 0;
    virtual void finishRedeem(const std::string& transactionKey) = 0;
    virtual void requestStoreCatalog(
        const std::string& requestId, std::shared_ptr<NorvexSDK::IHostStoreCatalogCallback> callback)
        = 0;
    // The host stops: no more callbacks after this returns.
    virtual void stop() { }
};

struct LocalHostOptions {
    enum class Terms { Ask, Accept, Decline };

    // The state folder (--host-dir; the app's default is <data>/LocalHost).
    std::string hostDir;
    // --account; none: the last account, else "local-player".
    std::optional<std::string> account;
    // --terms: the player's answer given ahead (tapped on the terms screen like a player would).
    Terms terms = Terms::Ask;
    HostFaults faults;
    std::uint64_t seed = 0;
    // "host: ..." lines (--trace-session); called from the host's threads.
    std::function<void(const std::string& line)> trace;
    // Where the terms screen is built; none: no screens (tests answer through AnswerTerms).
    platform::Engine* engine = nullptr;
    std::function<std::unique_ptr<LocalHostCommerce>(LocalHostContext&)> commerce;
    // How long markCloudDirty waits before it saves.
    int dirtyDelayMs = 1500;
    // Starts the game again in a new process (true) when it runs in a window; none, or false:
    // the game rebuilds its session in process instead.
    std::function<bool()> restart;
};

class LocalHost final : public NorvexSDK::IHostBridge {
public:
    static constexpr const char* DefaultAccount = "local-player";
    static constexpr const char* TermsTitle = "Terms of service";
    static constexpr int ScreensOrder = 32766;

    explicit LocalHost(LocalHostOptions options);
    ~LocalHost() override;
    LocalHost(const LocalHost&) = delete;
    LocalHost& operator=(const LocalHost&) = delete;

    // The player's answer on the terms screen.
    void AnswerTerms(bool accepted);
    // The account whose terms screen is showing, if any.
    [[nodiscard]] std::optional<std::string> TermsShownFor() const;

    void setEventListener(std::shared_ptr<NorvexSDK::IHostEventListener> listener) override;
    void initialize(NorvexSDK::HostActivity* activity, const std::string& configJson) override;
    bool installBuiltinUi() override;
    void bootstrap() override;
    void loginInteractive() override;
    void acceptLegalDocuments() override;
    bool isSignedIn() override;
    std::optional<std::string> getUserId() override;
    std::optional<std::string> getDisplayName() override;
    void startPurchase(const std::string& productId) override;
    bool startConsumablePurchase(const std::string& productId, const std::string& clientPurchaseId) override;
    void registerConsumableProducts(const std::string& productsJson) override;
    bool canUsePayments() override;
    std::optional<std::string> getLocalizedProductPrice(const std::string& productId) override;
    void finishPurchase(const std::string& transactionKey, bool localHandled) override;
    void setSnapshotProvider(std::shared_ptr<NorvexSDK::IHostSnapshotProvider> provider) override;
    void markCloudDirty(const std::string& reason) override;
    void saveCloudNow(const std::string& reason) override;
    bool checkpointCloudLocal() override;
    std::optional<std::string> getCachedRemoteSnapshot() override;
    void redeemCode(const std::string& code) override;
    void finishRedeem(const std::string& transactionKey) override;
    void trackEvent(const std::string& name, const std::string& propertiesJson) override;
    void flushTelemetry() override;
    void requestStoreCatalog(const std::string& requestId,
        std::shared_ptr<NorvexSDK::IHostStoreCatalogCallback> callback) override;
    bool signOut() override;
    bool signOutAndRestart() override;
    bool restartApplication() override;
    void requestBootstrapExit(const std::string& reason) override;
    void onHostResume() override;
    void onHostPause() override;
    void onHostStop() override;
    void onHostDestroy() override;

    struct State;

private:
    std::shared_ptr<State> state;
};

} // namespace tarvo
