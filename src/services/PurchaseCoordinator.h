#pragma once

// Runs the purchase of one store offer from the tap to the granted reward. An intent is stored
// in the profile before the host is asked to take payment; the host's status events move it on;
// a purchase the server verified is granted exactly once through the purchase ledger, and only
// after that grant is stored is it acknowledged to the host (which delivers it again until then).
// One purchase is in flight at a time. Messages go only to the player who started the purchase in
// this session, and each message of a purchase is shown once.
//
// Main thread only; the session bootstrap routes every "Purchase..." event and
// "ServerGrantResult" to Handle.

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/Json.h"

namespace TarvoIntegration {

class AccountProfileStore;
class IPurchaseRuntime;
class StoreCatalog;
struct StoreOffer;

class PurchaseCoordinator {
public:
    struct Hooks {
        // Whether the profile facade is ready.
        std::function<bool()> ready;
        // The signed-in account's store; raises when there is none.
        std::function<std::shared_ptr<AccountProfileStore>()> account;
        // The accepted catalog, or null.
        std::function<std::shared_ptr<const StoreCatalog>()> catalog;
        // A message to the player.
        std::function<void(std::string_view message)> notify;
        // After a grant was stored: the store, the coins gained, whether the player is watching.
        std::function<void(const AccountProfileStore* store, std::int64_t coinGain, bool interactive)>
            committed;
        // The profile can no longer be written: the session must stop.
        std::function<void()> storageFailed;
        // One diagnostic text.
        std::function<void(std::string_view text)> diagnostic;
        // After an intent was stored (the bootstrap saves the cloud copy at once).
        std::function<void()> intentSaved;
        // UTC now in ticks; empty: the system clock.
        std::function<std::int64_t()> utcNow;
    };

    // The player messages.
    static constexpr std::string_view UnableToStart = "Unable to start payment";
    static constexpr std::string_view PaymentError = "Payment Error";
    static constexpr std::string_view PaymentCanceled = "Payment canceled";
    static constexpr std::string_view PaymentSuccessful = "Payment successful";
    static constexpr std::string_view PaymentFailed = "Payment failed. Please contact Customer Support";

    PurchaseCoordinator(std::shared_ptr<IPurchaseRuntime> sdk, Hooks hooks);

    [[nodiscard]] bool CanBuy();
    // offer must be one of the current catalog's own offers (the same object). True when the host
    // started the purchase.
    bool Begin(const StoreOffer& offer);
    void Handle(std::string_view name, std::string_view json);
    // Hands the verified purchases that arrived while the profile was not ready to Handle again.
    void OnReady();
    void Dispose();

    // The client purchase id of the purchase in flight.
    [[nodiscard]] const std::optional<std::string>& ActiveClientId() const noexcept { return activeClientId; }
    [[nodiscard]] bool Disposed() const noexcept { return disposed; }

private:
    [[nodiscard]] std::shared_ptr<AccountProfileStore> OwnedAccount();
    [[nodiscard]] std::shared_ptr<AccountProfileStore> SafeAccount() noexcept;
    [[nodiscard]] bool Ready() noexcept;
    void Status(std::string_view name, const platform::Json& payload);
    void Verify(const platform::Json& payload, std::string_view json);
    void Finish(const std::optional<std::string>& key, bool handled);
    void Failure(const AccountProfileStore* store, std::string_view reason, const std::exception& error);
    void Tell(std::string_view message);
    void TellOnce(std::string_view kind, std::string_view id, std::string_view message);
    void Log(std::string_view text) noexcept;
    [[nodiscard]] std::int64_t UtcNow() const;

    std::shared_ptr<IPurchaseRuntime> sdk;
    Hooks hooks;
    std::set<std::string, std::less<>> foreground;
    std::set<std::string, std::less<>> notices;
    // Transaction key -> (owner id, payload text), in arrival order.
    std::vector<std::pair<std::string, std::pair<std::string, std::string>>> deferred;
    std::optional<std::string> activeClientId;
    bool disposed = false;
};

} // namespace TarvoIntegration
