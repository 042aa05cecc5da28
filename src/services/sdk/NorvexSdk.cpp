/*
 * Forwards game calls to a single host bridge and brings the host's answers back to the game.
 * Initialize records the main thread, creates the bridge and attaches an EventProxy, whose events
 * come back through the dispatcher queue to Emit and on to the subscribed handlers. Catalog
 * requests take a second path: each gets its own proxy, which is listed here until it answers or
 * the request fails. Calls made without a bridge return a default or do nothing, so anything meant
 * to reach the host has to follow Initialize. The bridge and its flags are unlocked main-thread
 * state, while the two lists have a mutex each.
 */
#include "services/sdk/NorvexSdk.h"

#include "platform/Errors.h"
#include "platform/Log.h"
#include "platform/Random.h"
#include "services/sdk/HostBridge.h"
#include "services/sdk/HostBridgeRegistry.h"
#include "services/sdk/Json.h"
#include "services/sdk/MainThreadDispatcher.h"
#include "services/sdk/SdkEvents.h"
#include "services/sdk/SdkProxies.h"

#include <algorithm>
#include <atomic>
#include <mutex>
#include <utility>
#include <vector>

namespace NorvexSDK {

namespace {

// Guards handlers and nextToken. It is not recursive, so no handler may be called while it is
// held.
std::mutex handlersLock;
std::vector<std::pair<NorvexSdk::HandlerToken, SdkEventHandler>> handlers;
// Starts at 1 because 0 is what AddEventHandler returns for an empty handler, so a stored entry
// never carries 0.
NorvexSdk::HandlerToken nextToken = 1;

std::mutex catalogLock;
// Requests still waiting for an answer. The shared pointers here keep each proxy alive meanwhile,
// whatever the host does with its own copy.
std::vector<std::shared_ptr<StoreCatalogProxy>> catalogProxies;

// Main thread only.
std::unique_ptr<IHostBridge> bridge;
// True only after bridge->initialize has returned without throwing. A bridge can therefore exist
// while this is still false.
bool initialized = false;
// Not owned. It is read only when Initialize hands it to the bridge, so a window set after that
// does not reach the host.
HostActivity* activity = nullptr;
// Atomic because SnapshotProxy reads it on whichever thread the host calls from.
std::atomic<int> snapshotTimeoutMs{NorvexSdk::SnapshotTimeoutMs};

const std::string CatalogNotReady(NorvexSdk::StoreCatalogNotReadyJson);

} // namespace

NorvexSdk::HandlerToken NorvexSdk::AddEventHandler(SdkEventHandler handler)
{
    if (!handler) {
        return 0;
    }
    const std::lock_guard<std::mutex> guard(handlersLock);
    const HandlerToken token = nextToken++;
    handlers.emplace_back(token, std::move(handler));
    return token;
}

// An unknown token, 0 included, changes nothing, so removing twice is harmless.
void NorvexSdk::RemoveEventHandler(HandlerToken token)
{
    const std::lock_guard<std::mutex> guard(handlersLock);
    const auto found = std::find_if(
        handlers.begin(), handlers.end(), [token](const auto& entry) { return entry.first == token; });
    if (found != handlers.end()) {
        handlers.erase(found);
    }
}

void NorvexSdk::SetActivity(HostActivity* current) noexcept
{
    activity = current;
}

void NorvexSdk::SetSnapshotTimeout(int milliseconds) noexcept
{
    snapshotTimeoutMs.store(milliseconds);
}

int NorvexSdk::SnapshotTimeout() noexcept
{
    return snapshotTimeoutMs.load();
}

// Calls the handlers in the order they were added. One that throws is logged and the rest still
// run.
void NorvexSdk::Emit(const std::string& eventName, const std::string& payloadJson)
{
    // The handlers run from a copy after the lock is released, so they may add or remove handlers
    // themselves. Such a change counts from the next event: a handler removed during this one is
    // still called if its turn had not come.
    std::vector<SdkEventHandler> copy;
    {
        const std::lock_guard<std::mutex> guard(handlersLock);
        copy.reserve(handlers.size());
        for (const auto& entry : handlers) {
            copy.push_back(entry.second);
        }
    }
    for (const SdkEventHandler& handler : copy) {
        try {
            handler(eventName, payloadJson);
        } catch (const std::exception& error) {
            platform::Log::Error("[NorvexSDK] handler error: {}", error.what());
        } catch (...) {
            platform::Log::Error("[NorvexSDK] handler error: unknown exception");
        }
    }
}

bool NorvexSdk::Initialize(const std::string& configJson)
{
    // A repeated call after success returns true at once and ignores the new configuration.
    if (initialized) {
        return true;
    }
    if (!MainThreadDispatcher::InitializeOnMainThread()) {
        platform::Log::Error("[NorvexSDK] Initialize must be called from the engine's main thread");
        return false;
    }
    try {
        // A bridge left by a failed attempt is used again, so a retry creates one only if creation
        // itself had failed.
        if (!bridge) {
            bridge = HostBridgeRegistry::Create(BridgeClass);
        }
        // Attached before initialize so that events the host raises during that call already have
        // a listener.
        bridge->setEventListener(std::make_shared<EventProxy>());
        bridge->initialize(activity, configJson);
        initialized = true;
        return true;
    } catch (const std::exception& error) {
        platform::Log::Error("[NorvexSDK] init failed: {}", error.what());
    } catch (...) {
        platform::Log::Error("[NorvexSDK] init failed: unknown exception");
    }
    // The only event emitted synchronously, so a handler subscribed before Initialize sees why it
    // failed before the call returns.
    Emit(std::string(SdkEvents::OnInitResult), Json::Object("ok", false, "errorCode", "CONFIG_INVALID"));
    return false;
}

// The next Initialize creates a new bridge. The snapshot provider was handed to the old one and no
// copy is kept here, so it has to be set again.
void NorvexSdk::ResetForColdStart()
{
    initialized = false;
    bridge.reset();
}

bool NorvexSdk::IsInitialized() noexcept
{
    return initialized;
}

bool NorvexSdk::HasBridge() noexcept
{
    return bridge != nullptr;
}

bool NorvexSdk::InstallBuiltinUi()
{
    return bridge ? bridge->installBuiltinUi() : false;
}

void NorvexSdk::Bootstrap()
{
    if (bridge) {
        bridge->bootstrap();
    }
}

void NorvexSdk::LoginInteractive()
{
    if (bridge) {
        bridge->loginInteractive();
    }
}

void NorvexSdk::AcceptLegalDocuments()
{
    if (bridge) {
        bridge->acceptLegalDocuments();
    }
}

bool NorvexSdk::IsSignedIn()
{
    return bridge ? bridge->isSignedIn() : false;
}

std::string NorvexSdk::GetUserId()
{
    // A missing bridge and a host without a user id both give an empty text, so callers cannot
    // tell them apart here.
    return bridge ? bridge->getUserId().value_or("") : std::string();
}

std::string NorvexSdk::GetDisplayName()
{
    return bridge ? bridge->getDisplayName().value_or("") : std::string();
}

void NorvexSdk::StartPurchase(const std::string& productId)
{
    if (bridge) {
        bridge->startPurchase(productId);
    }
}

bool NorvexSdk::StartConsumablePurchase(const std::string& productId, const std::string& clientPurchaseId)
{
    // The bridge alone is not enough: it stays in place after a failed Initialize, so the flag is
    // tested too.
    if (!bridge || !initialized) {
        return false;
    }
    return bridge->startConsumablePurchase(productId, clientPurchaseId);
}

void NorvexSdk::RegisterConsumableProducts(const std::string& productsJson)
{
    if (bridge) {
        bridge->registerConsumableProducts(productsJson);
    }
}

bool NorvexSdk::CanUsePayments()
{
    return bridge ? bridge->canUsePayments() : false;
}

std::string NorvexSdk::GetLocalizedProductPrice(const std::string& productId)
{
    return bridge ? bridge->getLocalizedProductPrice(productId).value_or("") : std::string();
}

void NorvexSdk::FinishPurchase(const std::string& transactionKey, bool localHandled)
{
    if (bridge) {
        bridge->finishPurchase(transactionKey, localHandled);
    }
}

// Without a bridge the provider is dropped, not remembered for later, so call this after
// Initialize. With a bridge, a null provider makes the SnapshotProxy constructor raise
// ArgumentError.
void NorvexSdk::SetSnapshotProvider(std::shared_ptr<NorvexSdkSnapshotProvider> provider)
{
    if (bridge) {
        bridge->setSnapshotProvider(std::make_shared<SnapshotProxy>(std::move(provider)));
    }
}

void NorvexSdk::MarkCloudDirty(const std::string& reason)
{
    if (bridge) {
        bridge->markCloudDirty(reason);
    }
}

void NorvexSdk::SaveCloudNow(const std::string& reason)
{
    if (bridge) {
        bridge->saveCloudNow(reason);
    }
}

bool NorvexSdk::CheckpointCloudLocal()
{
    return bridge ? bridge->checkpointCloudLocal() : false;
}

std::string NorvexSdk::GetCachedRemoteSnapshot()
{
    return bridge ? bridge->getCachedRemoteSnapshot().value_or("{}") : std::string("{}");
}

void NorvexSdk::RedeemCode(const std::string& code)
{
    if (bridge) {
        bridge->redeemCode(code);
    }
}

void NorvexSdk::FinishRedeem(const std::string& transactionKey)
{
    if (bridge) {
        bridge->finishRedeem(transactionKey);
    }
}

void NorvexSdk::TrackEvent(const std::string& name, const std::string& propertiesJson)
{
    if (bridge) {
        bridge->trackEvent(name, propertiesJson);
    }
}

void NorvexSdk::FlushTelemetry()
{
    if (bridge) {
        bridge->flushTelemetry();
    }
}

void NorvexSdk::RequestStoreCatalog(std::function<void(const std::string& resultJson)> completed)
{
    if (!bridge) {
        MainThreadDispatcher::Enqueue([completed = std::move(completed)] {
            if (completed) {
                completed(CatalogNotReady);
            }
        });
        return;
    }
    const std::string requestId = platform::NewRandomId();
    // The callback is copied, not moved, because the catch block below still needs it if the host
    // call throws.
    auto proxy = std::make_shared<StoreCatalogProxy>(requestId, completed);
    {
        // Listed before the host is called, since the host may answer inside that call. Listing it
        // afterwards would add a proxy that had already tried to remove itself, and it would stay
        // counted as pending.
        const std::lock_guard<std::mutex> guard(catalogLock);
        catalogProxies.push_back(proxy);
    }
    try {
        bridge->requestStoreCatalog(requestId, proxy);
    } catch (const std::exception& error) {
        // No answer is expected after a failed call, so the entry is taken out here rather than by
        // the proxy.
        ForgetCatalogRequest(proxy.get());
        platform::Log::Error("[NorvexSDK] requestStoreCatalog failed: {}", error.what());
        MainThreadDispatcher::Enqueue([completed = std::move(completed)] {
            if (completed) {
                completed(CatalogNotReady);
            }
        });
    }
}

// Finds the entry by address. A proxy that is no longer listed is ignored, so the answer path and
// the failure path may both call this.
void NorvexSdk::ForgetCatalogRequest(const StoreCatalogProxy* proxy)
{
    const std::lock_guard<std::mutex> guard(catalogLock);
    const auto found = std::find_if(catalogProxies.begin(), catalogProxies.end(),
        [proxy](const std::shared_ptr<StoreCatalogProxy>& entry) { return entry.get() == proxy; });
    if (found != catalogProxies.end()) {
        catalogProxies.erase(found);
    }
}

std::size_t NorvexSdk::PendingCatalogRequests()
{
    const std::lock_guard<std::mutex> guard(catalogLock);
    return catalogProxies.size();
}

// An exception from the host passes through to the caller here, while the two restart calls below
// turn a std::exception into false.
bool NorvexSdk::SignOut()
{
    return bridge ? bridge->signOut() : false;
}

bool NorvexSdk::SignOutAndRestart()
{
    if (!bridge) {
        return false;
    }
    try {
        return bridge->signOutAndRestart();
    } catch (const std::exception& error) {
        platform::Log::Error("[NorvexSDK] signOutAndRestart failed: {}", error.what());
        return false;
    }
}

bool NorvexSdk::RestartApplication()
{
    if (!bridge) {
        return false;
    }
    try {
        return bridge->restartApplication();
    } catch (const std::exception& error) {
        platform::Log::Error("[NorvexSDK] restartApplication failed: {}", error.what());
        return false;
    }
}

void NorvexSdk::RequestBootstrapExit(const std::string& reason)
{
    if (bridge) {
        bridge->requestBootstrapExit(reason);
    }
}

void NorvexSdk::OnHostResume()
{
    if (bridge) {
        bridge->onHostResume();
    }
}

void NorvexSdk::OnHostPause()
{
    if (bridge) {
        bridge->onHostPause();
    }
}

void NorvexSdk::OnHostStop()
{
    if (bridge) {
        bridge->onHostStop();
    }
}

void NorvexSdk::OnHostDestroy()
{
    if (bridge) {
        bridge->onHostDestroy();
    }
}

// nextToken is left alone, so a token from before the reset can never match a handler added after
// it.
void NorvexSdk::ResetForTesting()
{
    bridge.reset();
    initialized = false;
    activity = nullptr;
    snapshotTimeoutMs.store(SnapshotTimeoutMs);
    {
        const std::lock_guard<std::mutex> guard(handlersLock);
        handlers.clear();
    }
    const std::lock_guard<std::mutex> guard(catalogLock);
    catalogProxies.clear();
}

} // namespace NorvexSDK
