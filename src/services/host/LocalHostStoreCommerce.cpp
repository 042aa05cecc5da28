/*
 * Connects the host's commerce calls to a LocalHostStore. The constructor wraps the context's
 * channel, state folder and account in a StoreIo and starts the store, which runs until stop() or
 * destruction. Consumable purchases, gift codes and acknowledgements pass straight to the store,
 * whose events leave through the context's emit; a catalog request is instead answered through its
 * own callback, from a task on the channel.
 */
#include "services/host/LocalHostStoreCommerce.h"

#include <chrono>
#include <utility>

#include "platform/Errors.h"
#include "platform/FileSystem.h"
#include "platform/WallClock.h"
#include "services/host/HostChannel.h"
#include "services/host/HostStateFolder.h"
#include "services/host/SandboxPaymentSheet.h"

namespace tarvo {

LocalHostStoreCommerce::LocalHostStoreCommerce(LocalHostContext& host, LocalHostStoreOptions options,
    std::function<void(const std::string& line)> report, platform::Engine* window)
    : context(host)
{
    StoreIo io;
    io.emit = context.emit;
    // The channel here and the state folder below are captured by reference, so both must outlive
    // every call the store makes through its StoreIo.
    io.post = [&channel = context.channel](std::function<void()> task, int delayMs) {
        channel.Post(std::move(task), std::chrono::milliseconds(delayMs));
    };
    io.account = context.account;
    io.read = [&state = context.state](const std::string& relative) { return state.Read(relative); };
    io.write = [&state = context.state](const std::string& relative, const platform::Json& value) {
        state.Write(relative, value);
    };
    io.utcNow = [] { return platform::SystemClock().UtcNowTicks(); };
    io.trace = context.trace;
    io.readFile = [](const std::string& path) {
        // Regular files only, and bounded: a link to a device is refused, never read for ever.
        return platform::ReadTextFile(platform::DefaultFileSystem(), path);
    };
    io.report = std::move(report);
    if (window != nullptr) {
        // Posts() is fetched now, which may create the sheet's node, so a windowed game must
        // construct this where the scene may be changed. The lambda keeps only the shared mailbox,
        // never the sheet.
        io.sheet = [posts = SandboxPaymentSheet::For(*window).Posts()](const std::string& product,
                       const std::string& price,
                       const std::string& outcome) { posts->Post(product, price, outcome); };
    }
    // The store can hand out shared pointers to itself only once a shared_ptr owns it, so it is
    // made this way and started afterwards.
    store = std::make_shared<LocalHostStore>(std::move(options), std::move(io));
    store->Start();
}

LocalHostStoreCommerce::~LocalHostStoreCommerce()
{
    // The store may already have been stopped through stop(), so its Stop has to bear a second
    // call.
    store->Stop();
}

std::function<std::unique_ptr<LocalHostCommerce>(LocalHostContext&)> LocalHostStoreCommerce::Factory(
    LocalHostStoreOptions options, std::function<void(const std::string& line)> report,
    platform::Engine* window)
{
    // Options and report are copied into each commerce object, so the factory can be called again;
    // window stays a plain pointer and must outlive them all.
    return [options = std::move(options), report = std::move(report), window](LocalHostContext& host) {
        return std::make_unique<LocalHostStoreCommerce>(host, options, report, window);
    };
}

bool LocalHostStoreCommerce::canUsePayments()
{
    return store->CanUsePayments();
}

void LocalHostStoreCommerce::startPurchase(const std::string& /*productId*/)
{
    // Only consumable purchases with a client id are sold here.
}

bool LocalHostStoreCommerce::startConsumablePurchase(
    const std::string& productId, const std::string& clientPurchaseId)
{
    return store->StartConsumablePurchase(productId, clientPurchaseId);
}

void LocalHostStoreCommerce::registerConsumableProducts(const std::string& /*productsJson*/)
{
}

std::optional<std::string> LocalHostStoreCommerce::getLocalizedProductPrice(const std::string& /*productId*/)
{
    return std::nullopt;
}

void LocalHostStoreCommerce::finishPurchase(const std::string& transactionKey, bool localHandled)
{
    store->FinishPurchase(transactionKey, localHandled);
}

void LocalHostStoreCommerce::redeemCode(const std::string& code)
{
    store->RedeemCode(code);
}

void LocalHostStoreCommerce::finishRedeem(const std::string& transactionKey)
{
    store->FinishRedeem(transactionKey);
}

void LocalHostStoreCommerce::requestStoreCatalog(
    const std::string& requestId, std::shared_ptr<NorvexSDK::IHostStoreCatalogCallback> callback)
{
    if (!callback) {
        return;
    }
    // The task holds its own reference to the store instead of this object, so it can still answer
    // after this object is gone. The catalog is read when the task runs, not when it is requested.
    context.channel.Post([store = store, requestId, callback = std::move(callback)] {
        callback->onStoreCatalogResult(requestId, store->CatalogResponse());
    });
}

void LocalHostStoreCommerce::stop()
{
    store->Stop();
}

} // namespace tarvo
