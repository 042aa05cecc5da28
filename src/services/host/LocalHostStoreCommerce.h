#pragma once

// Plugs the store side into LocalHost: catalog requests, purchases and gift codes run on the
// host's ordered channel and keep their state in the host's state folder.

#include <functional>
#include <memory>

#include "services/host/LocalHost.h"
#include "services/host/LocalHostStore.h"

namespace tarvo {

class LocalHostStoreCommerce final : public LocalHostCommerce {
public:
    // window: the engine of a game in a window, where the sandbox payment sheet shows; null
    // headless and offscreen.
    LocalHostStoreCommerce(LocalHostContext& context, LocalHostStoreOptions options,
        std::function<void(const std::string& line)> report, platform::Engine* window = nullptr);
    ~LocalHostStoreCommerce() override;
    LocalHostStoreCommerce(const LocalHostStoreCommerce&) = delete;
    LocalHostStoreCommerce& operator=(const LocalHostStoreCommerce&) = delete;

    // The factory LocalHostOptions::commerce takes.
    [[nodiscard]] static std::function<std::unique_ptr<LocalHostCommerce>(LocalHostContext&)> Factory(
        LocalHostStoreOptions options, std::function<void(const std::string& line)> report,
        platform::Engine* window = nullptr);

    bool canUsePayments() override;
    void startPurchase(const std::string& productId) override;
    bool startConsumablePurchase(const std::string& productId, const std::string& clientPurchaseId) override;
    void registerConsumableProducts(const std::string& productsJson) override;
    std::optional<std::string> getLocalizedProductPrice(const std::string& productId) override;
    void finishPurchase(const std::string& transactionKey, bool localHandled) override;
    void redeemCode(const std::string& code) override;
    void finishRedeem(const std::string& transactionKey) override;
    void requestStoreCatalog(const std::string& requestId,
        std::shared_ptr<NorvexSDK::IHostStoreCatalogCallback> callback) override;
    void stop() override;

    [[nodiscard]] LocalHostStore& Store() noexcept { return *store; }

private:
    LocalHostContext& context;
    std::shared_ptr<LocalHostStore> store;
};

} // namespace tarvo
