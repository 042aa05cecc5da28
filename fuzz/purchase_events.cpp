// Feeds arbitrary host events to the purchase coordinator of an account with one purchase in
// flight. Whatever the host sends, the purchase is granted at most once, nothing else is ever
// granted, and only valid transaction keys are acknowledged.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "FuzzStorage.h"
#include "platform/Json.h"
#include "profile/AccountProfileStore.h"
#include "profile/PlayerProfile.h"
#include "profile/StoreCatalog.h"
#include "services/IPurchaseRuntime.h"
#include "services/PurchaseCoordinator.h"

namespace {

using TarvoIntegration::AccountProfileStore;

class Runtime final : public TarvoIntegration::IPurchaseRuntime {
public:
    std::string client;
    std::string UserId() override { return "fuzz-owner"; }
    bool CanUsePayments() override { return true; }
    bool Start(std::string_view, std::string_view clientPurchaseId) override
    {
        client = clientPurchaseId;
        return true;
    }
    void Finish(std::string_view transactionKey, bool) override
    {
        try {
            TarvoIntegration::PlayerProfile::Identity(transactionKey);
        } catch (...) {
            fuzzing::Fail("an invalid key was acknowledged");
        }
    }
};

constexpr std::string_view kEvents[] = {"PurchaseStarted", "PurchasePending", "PurchaseCanceled",
    "PurchaseStartFailed", "PurchaseVerified", "PurchaseFinished", "ServerGrantResult", "PurchaseOther"};

std::int64_t Coins(const AccountProfileStore& store)
{
    return store.View().at("integers").at("Coin").get<std::int64_t>();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    auto store = std::make_shared<AccountProfileStore>(
        "/fuzz", "fuzz-owner", std::make_unique<fuzzing::MemoryStorage>());
    auto catalog = std::make_shared<
        const TarvoIntegration::StoreCatalog>(TarvoIntegration::StoreCatalog::ParseResponse(
        R"({"httpStatus":200,"code":0,"data":{"revision":1,"iap":[{"productId":"coins_500","priceUsd":"4.99","rewards":{"1":500}}]}})"));
    auto runtime = std::make_shared<Runtime>();
    TarvoIntegration::PurchaseCoordinator::Hooks hooks;
    hooks.ready = [] { return true; };
    hooks.account = [store] { return store; };
    hooks.catalog = [catalog] { return catalog; };
    TarvoIntegration::PurchaseCoordinator coordinator(runtime, hooks);
    if (!coordinator.Begin(catalog->Offers[0])) {
        fuzzing::Fail("the purchase did not start");
    }
    // Events separated by a zero byte; each starts with a byte choosing its name. The text
    // "$ID" stands for the purchase in flight, so verified deliveries can reach the ledger.
    const std::string_view input(reinterpret_cast<const char*>(data), size);
    std::size_t at = 0;
    while (at < input.size()) {
        const std::size_t end = std::min(input.find('\0', at), input.size());
        const std::string_view event = input.substr(at, end - at);
        at = end + 1;
        if (event.empty()) {
            continue;
        }
        std::string payload(event.substr(1));
        for (std::size_t found = payload.find("$ID"); found != std::string::npos;
             found = payload.find("$ID")) {
            payload.replace(found, 3, runtime->client);
        }
        coordinator.Handle(kEvents[static_cast<unsigned char>(event[0]) % std::size(kEvents)], payload);
        const std::int64_t coins = Coins(*store);
        // The only purchase is worth 500 coins plus whatever bonus its delivery carried; without
        // a grant the coins never move.
        const auto& applied = store->View().at("appliedTransactions");
        if (applied.empty() && coins != 100) {
            fuzzing::Fail("coins changed without a grant");
        }
        if (applied.size() > 1) {
            fuzzing::Fail("more than one grant");
        }
    }
    return 0;
}
