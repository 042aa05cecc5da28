#pragma once

// The static facade through which the game reaches the platform SDK, and the only code that
// touches the host bridge. Each bridge method is wrapped in a typed call with a safe default
// while there is no bridge; host callbacks become events and results delivered on the main
// thread (through MainThreadDispatcher); the host reads and writes the game's cloud snapshot
// through a provider object. Log lines begin with "[NorvexSDK] ".
//
// Main thread, except the handler list and the pending catalog requests, which are locked for
// one add, remove or copy.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

namespace NorvexSDK {

class IHostBridge;
class NorvexSdkSnapshotProvider;
class StoreCatalogProxy;
struct HostActivity;

// (event name, payload JSON text); always called on the main thread.
using SdkEventHandler = std::function<void(const std::string& eventName, const std::string& payloadJson)>;

class NorvexSdk {
public:
    NorvexSdk() = delete;

    // The qualified name of the host bridge class, made through HostBridgeRegistry.
    static constexpr std::string_view BridgeClass = "com.norvex.sdk.direct.NorvexHostBridge";
    static constexpr std::string_view StoreCatalogNotReadyJson
        = R"({"httpStatus":0,"code":-1,"message":"sdk not initialized","data":{},"error_code":"SDK_NOT_READY"})";
    static constexpr int SnapshotTimeoutMs = 10000;
    // How long a snapshot callback waits for the main thread; tests shorten it.
    static void SetSnapshotTimeout(int milliseconds) noexcept;
    [[nodiscard]] static int SnapshotTimeout() noexcept;

    // Events. The token is what RemoveEventHandler takes; an empty handler gives token 0.
    using HandlerToken = std::uint64_t;
    static HandlerToken AddEventHandler(SdkEventHandler handler);
    static void RemoveEventHandler(HandlerToken token);

    // The window the host may need; none on the desktop.
    static void SetActivity(HostActivity* activity) noexcept;

    // Starts the dispatcher, makes the bridge, attaches the event listener and initializes the
    // host. False, with an error log, off the main thread; any other failure also emits
    // OnInitResult {"ok":false,"errorCode":"CONFIG_INVALID"} to the handlers before returning false.
    static bool Initialize(const std::string& configJson);
    // Forgets the bridge and the initialized state without calling the host; handlers and pending
    // catalog requests stay.
    static void ResetForColdStart();
    [[nodiscard]] static bool IsInitialized() noexcept;
    [[nodiscard]] static bool HasBridge() noexcept;

    // Wrapped host calls: without a bridge nothing is sent and the default is returned.
    [[nodiscard]] static bool InstallBuiltinUi();
    static void Bootstrap();
    static void LoginInteractive();
    static void AcceptLegalDocuments();
    [[nodiscard]] static bool IsSignedIn();
    [[nodiscard]] static std::string GetUserId();
    [[nodiscard]] static std::string GetDisplayName();
    static void StartPurchase(const std::string& productId);
    // False also before a successful Initialize.
    [[nodiscard]] static bool StartConsumablePurchase(
        const std::string& productId, const std::string& clientPurchaseId);
    static void RegisterConsumableProducts(const std::string& productsJson);
    [[nodiscard]] static bool CanUsePayments();
    [[nodiscard]] static std::string GetLocalizedProductPrice(const std::string& productId);
    static void FinishPurchase(const std::string& transactionKey, bool localHandled);
    static void SetSnapshotProvider(std::shared_ptr<NorvexSdkSnapshotProvider> provider);
    static void MarkCloudDirty(const std::string& reason);
    static void SaveCloudNow(const std::string& reason);
    [[nodiscard]] static bool CheckpointCloudLocal();
    // "{}" when the host has none.
    [[nodiscard]] static std::string GetCachedRemoteSnapshot();
    static void RedeemCode(const std::string& code);
    // Acknowledges the redemption result with this transaction key.
    static void FinishRedeem(const std::string& transactionKey);
    static void TrackEvent(const std::string& name, const std::string& propertiesJson);
    static void FlushTelemetry();
    // completed receives the response once, always from the dispatcher's queue (never inline);
    // StoreCatalogNotReadyJson without a bridge or when the request fails.
    static void RequestStoreCatalog(std::function<void(const std::string& resultJson)> completed);
    [[nodiscard]] static bool SignOut();
    // A host error is logged and gives false.
    [[nodiscard]] static bool SignOutAndRestart();
    [[nodiscard]] static bool RestartApplication();
    static void RequestBootstrapExit(const std::string& reason);
    static void OnHostResume();
    static void OnHostPause();
    static void OnHostStop();
    static void OnHostDestroy();

    // Internal to the SDK layer: event delivery on the main thread, and the catalog proxy list.
    static void Emit(const std::string& eventName, const std::string& payloadJson);
    static void ForgetCatalogRequest(const StoreCatalogProxy* proxy);
    [[nodiscard]] static std::size_t PendingCatalogRequests();

    // Tests only: the facade as at process start (no bridge, no handlers, no pending requests).
    static void ResetForTesting();
};

} // namespace NorvexSDK
