#pragma once

// The static registry through which screens reach the online services of the current session:
// the gift-code coordinator, the sign-out action, and whether redemption results can be trusted
// in this process (not after a session was rebuilt inside the same process).

#include <functional>
#include <memory>

namespace TarvoIntegration {

class RedeemCoordinator;

class AccountServices {
public:
    AccountServices() = delete;

    // Process start, before the first scene: no services, redemption results trusted.
    static void ColdStart();
    // Disposes the coordinator and forgets both services.
    static void Reset();

    static std::shared_ptr<RedeemCoordinator> Redeem;
    static std::function<void()> Logout;
    static bool RedeemSourceTrusted;
};

} // namespace TarvoIntegration
