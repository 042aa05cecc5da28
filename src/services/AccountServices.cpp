#include "services/AccountServices.h"

#include "services/RedeemCoordinator.h"
#include "services/sdk/MainThreadDispatcher.h"

#include <utility>

namespace TarvoIntegration {

std::shared_ptr<RedeemCoordinator> AccountServices::Redeem;
std::function<void()> AccountServices::Logout;
bool AccountServices::RedeemSourceTrusted = true;

void AccountServices::ColdStart()
{
    Reset();
    RedeemSourceTrusted = true;
}

void AccountServices::Reset()
{
    if (Redeem) {
        Redeem->Dispose();
    }
    Redeem.reset();
    // The sign-out action resets the services while it runs (its clear step), so it must not be
    // destroyed under its own feet: it is let go on the next frame instead.
    std::function<void()> retired = std::move(Logout);
    Logout = {};
    if (retired && NorvexSDK::MainThreadDispatcher::Driver() != nullptr) {
        NorvexSDK::MainThreadDispatcher::Enqueue(
            [retired = std::move(retired)] { static_cast<void>(retired); });
    }
}

} // namespace TarvoIntegration
