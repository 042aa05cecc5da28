#include "services/AccountServices.h"

#include "services/RedeemCoordinator.h"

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
    Logout = {};
}

} // namespace TarvoIntegration
