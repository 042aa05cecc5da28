#pragma once

// What the purchase coordinator needs of the platform SDK. The session bootstrap implements it
// over the SDK facade; tests script it.

#include <string>
#include <string_view>

namespace TarvoIntegration {

class IPurchaseRuntime {
public:
    virtual ~IPurchaseRuntime() = default;

    // The signed-in owner id; empty when signed out.
    [[nodiscard]] virtual std::string UserId() = 0;
    [[nodiscard]] virtual bool CanUsePayments() = 0;
    // True when the host started a purchase flow.
    virtual bool Start(std::string_view productId, std::string_view clientPurchaseId) = 0;
    // Acknowledges a delivered purchase; handled tells the host whether the game has stored it.
    virtual void Finish(std::string_view transactionKey, bool handled) = 0;

protected:
    IPurchaseRuntime() = default;
    IPurchaseRuntime(const IPurchaseRuntime&) = default;
    IPurchaseRuntime& operator=(const IPurchaseRuntime&) = default;
};

} // namespace TarvoIntegration
