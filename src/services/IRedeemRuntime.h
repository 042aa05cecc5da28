#pragma once

// What the gift-code coordinator needs of the platform SDK. The session bootstrap implements it
// over the SDK facade; tests script it.

#include <string>
#include <string_view>

namespace TarvoIntegration {

class IRedeemRuntime {
public:
    virtual ~IRedeemRuntime() = default;

    // The signed-in owner id; empty when signed out.
    [[nodiscard]] virtual std::string UserId() = 0;
    // Sends the code to the server; a "RedeemResult" event answers.
    virtual void Redeem(std::string_view code) = 0;
    // Tells the host that the result with this transaction key is set aside for good (its
    // receipt stored, or the result quarantined), so it stops sending it again.
    virtual void Finish(std::string_view transactionKey) = 0;

protected:
    IRedeemRuntime() = default;
    IRedeemRuntime(const IRedeemRuntime&) = default;
    IRedeemRuntime& operator=(const IRedeemRuntime&) = default;
};

} // namespace TarvoIntegration
