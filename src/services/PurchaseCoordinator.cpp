#include "services/PurchaseCoordinator.h"

#include <algorithm>
#include <exception>
#include <string>
#include <utility>

#include "platform/Errors.h"
#include "platform/Random.h"
#include "platform/Text.h"
#include "platform/WallClock.h"
#include "profile/AccountProfileStore.h"
#include "profile/PlayerProfile.h"
#include "profile/PurchaseLedger.h"
#include "profile/StoreCatalog.h"
#include "profile/StoreOffer.h"
#include "profile/VerifiedPurchase.h"
#include "services/IPurchaseRuntime.h"
#include "services/ProfileCoins.h"

namespace TarvoIntegration {

namespace {

using platform::Json;

constexpr std::string_view kGranted = "GRANTED";

// The member's text, or none when it is absent or not a text.
std::optional<std::string> TextMember(const Json& object, std::string_view name)
{
    const Json* value = PlayerProfile::Member(object, name);
    if (value == nullptr || !value->is_string()) {
        return std::nullopt;
    }
    return value->get<std::string>();
}

bool Blank(std::string_view text) noexcept
{
    return platform::Trim(text).empty();
}

} // namespace

PurchaseCoordinator::PurchaseCoordinator(std::shared_ptr<IPurchaseRuntime> runtime, Hooks given)
    : sdk(std::move(runtime))
    , hooks(std::move(given))
{
}

std::shared_ptr<AccountProfileStore> PurchaseCoordinator::OwnedAccount()
{
    std::shared_ptr<AccountProfileStore> store = hooks.account ? hooks.account() : nullptr;
    const std::string user = sdk ? sdk->UserId() : std::string();
    if (store == nullptr || Blank(user) || user != store->OwnerId()) {
        throw platform::InvalidOperationError("Purchase account is unavailable.");
    }
    return store;
}

std::shared_ptr<AccountProfileStore> PurchaseCoordinator::SafeAccount() noexcept
{
    try {
        return hooks.account ? hooks.account() : nullptr;
    } catch (...) {
        return nullptr;
    }
}

bool PurchaseCoordinator::Ready() noexcept
{
    try {
        return hooks.ready && hooks.ready();
    } catch (...) {
        return false;
    }
}

std::int64_t PurchaseCoordinator::UtcNow() const
{
    return hooks.utcNow ? hooks.utcNow() : platform::SystemClock().UtcNowTicks();
}

bool PurchaseCoordinator::CanBuy()
{
    if (disposed || !Ready() || activeClientId) {
        return false;
    }
    try {
        return sdk->CanUsePayments() && !OwnedAccount()->RequiresRecovery();
    } catch (...) {
        return false;
    }
}

bool PurchaseCoordinator::Begin(const StoreOffer& offer)
{
    if (!CanBuy()) {
        if (!disposed) {
            Tell(UnableToStart);
        }
        return false;
    }
    std::shared_ptr<const StoreCatalog> catalog;
    std::shared_ptr<AccountProfileStore> store;
    std::string id;
    try {
        catalog = hooks.catalog ? hooks.catalog() : nullptr;
        // The offer must be this catalog's own object: an offer kept from an older catalog, or an
        // equal copy, is not for sale.
        const bool current = catalog != nullptr
            && std::any_of(catalog->Offers.begin(), catalog->Offers.end(),
                [&offer](const StoreOffer& held) { return &held == &offer; });
        if (!current) {
            Tell(UnableToStart);
            return false;
        }
        store = OwnedAccount();
        id = platform::NewRandomId();
    } catch (const std::exception& error) {
        Failure(SafeAccount().get(), "purchase_snapshot", error);
        Tell(UnableToStart);
        return false;
    }
    try {
        store->RecordPurchaseIntent(id, offer, catalog->Revision, UtcNow());
    } catch (const std::exception& error) {
        Failure(store.get(), "purchase_snapshot", error);
        Tell(UnableToStart);
        return false;
    }
    activeClientId = id;
    foreground.insert(id);
    try {
        if (hooks.intentSaved) {
            hooks.intentSaved();
        }
    } catch (...) {
        Log("purchase_checkpoint_schedule_failed");
    }
    bool started = false;
    try {
        started = sdk->Start(offer.ProductId, id);
    } catch (const std::exception& error) {
        // The host may or may not have started it: the purchase stays in flight until the host
        // says how it ended.
        Failure(store.get(), "purchase_start_uncertain", error);
        TellOnce("start", id, PaymentError);
        return false;
    }
    if (started) {
        return true;
    }
    if (activeClientId == id) {
        try {
            PurchaseLedger::SetState(*store, id, "FAILED");
        } catch (const std::exception& error) {
            Failure(store.get(), "purchase_status", error);
        }
        activeClientId.reset();
        foreground.erase(id);
        TellOnce("start", id, UnableToStart);
    }
    return false;
}

void PurchaseCoordinator::Handle(std::string_view name, std::string_view json)
{
    if (disposed) {
        return;
    }
    Json payload;
    try {
        payload = StoreCatalog::ReadObject(json);
    } catch (...) {
        Log("purchase_event_invalid_json");
        return;
    }
    if (name == "ServerGrantResult") {
        // Grants decided by the server alone are not this game's authority: never granted.
        Log("unsupported_payment_authority");
        Finish(TextMember(payload, "transactionKey"), false);
        return;
    }
    if (name == "PurchaseVerified") {
        Verify(payload, json);
        return;
    }
    if (!Ready()) {
        return;
    }
    try {
        Status(name, payload);
    } catch (const std::exception& error) {
        Failure(SafeAccount().get(), "purchase_status", error);
    }
}

void PurchaseCoordinator::Status(std::string_view name, const Json& payload)
{
    const std::shared_ptr<AccountProfileStore> store = OwnedAccount();
    if (name == "PurchaseFinished") {
        const std::string& key = StoreCatalog::String(PlayerProfile::Member(payload, "transactionKey"));
        const Json* receipts = PlayerProfile::Member(store->View(), "purchaseReceipts");
        const Json* receipt = receipts == nullptr ? nullptr : PlayerProfile::Member(*receipts, key);
        const Json* handled = PlayerProfile::Member(payload, "localHandled");
        if (receipt == nullptr || !receipt->is_object() || handled == nullptr || !handled->is_boolean()
            || !handled->get<bool>()) {
            return;
        }
        const std::optional<std::string> state = TextMember(payload, "finalizationState");
        if (state != "COMPLETED" && state != "FINALIZATION_PENDING") {
            Log("purchase_finalization_unresolved");
            return;
        }
        if (activeClientId && TextMember(*receipt, "clientPurchaseId") == activeClientId) {
            // Only now may the next purchase start.
            activeClientId.reset();
        }
        return;
    }
    std::string_view state;
    if (name == "PurchaseStarted") {
        state = "STARTED";
    } else if (name == "PurchasePending") {
        state = "PENDING";
    } else if (name == "PurchaseCanceled") {
        state = "CANCELED";
    } else if (name == "PurchaseStartFailed") {
        state = "FAILED";
    } else {
        return;
    }
    const std::string clientId = StoreCatalog::String(PlayerProfile::Member(payload, "clientPurchaseId"));
    const Json* intents = PlayerProfile::Member(store->View(), "purchaseIntents");
    const Json* intent = intents == nullptr ? nullptr : PlayerProfile::Member(*intents, clientId);
    if (intent == nullptr || !intent->is_object() || TextMember(*intent, "ownerId") != store->OwnerId()) {
        Log("purchase_status_unknown_identity");
        return;
    }
    if (const Json* product = PlayerProfile::Member(payload, "productId");
        product != nullptr && !product->is_null()) {
        const std::string& named = StoreCatalog::String(product);
        if (!named.empty() && TextMember(*intent, "productId") != named) {
            throw platform::FormatError("Status product mismatch.");
        }
    }
    if (TextMember(*intent, "state") == kGranted) {
        return;
    }
    const bool started = name == "PurchaseStarted";
    const bool pending = name == "PurchasePending";
    const bool billing = PlayerProfile::Member(payload, "billingResponseCode") != nullptr;
    PurchaseLedger::SetState(*store, clientId, state);
    if (!started && activeClientId == clientId) {
        activeClientId.reset();
    }
    if (started || !foreground.contains(clientId)) {
        return;
    }
    std::string_view message = PaymentError;
    if (name == "PurchaseCanceled") {
        message = PaymentCanceled;
    } else if (name == "PurchaseStartFailed" && !billing) {
        message = UnableToStart;
    }
    TellOnce(name, clientId, message);
    if (!pending) {
        // A pending purchase keeps its player, who is still told when it succeeds.
        foreground.erase(clientId);
    }
}

void PurchaseCoordinator::Verify(const Json& payload, std::string_view json)
{
    const std::optional<std::string> key = TextMember(payload, "transactionKey");
    std::shared_ptr<AccountProfileStore> used;
    std::optional<std::string> clientId;
    try {
        const VerifiedPurchase verified = VerifiedPurchase::Parse(payload);
        clientId = verified.ClientPurchaseId;
        if (Ready()) {
            used = OwnedAccount();
            const std::int64_t before = ProfileCoins(*used);
            const bool granted
                = PurchaseLedger::Apply(*used, verified, [this](std::string_view code) { Log(code); });
            if (granted) {
                const bool watching = foreground.erase(verified.ClientPurchaseId) > 0;
                if (watching) {
                    Tell(PaymentSuccessful);
                }
                try {
                    if (hooks.committed) {
                        hooks.committed(used.get(), ProfileCoins(*used) - before, watching);
                    }
                } catch (...) {
                    Log("purchase_committed_projection_failed");
                }
            }
            // Granted now or before: either way it is stored, so the host may stop delivering it.
            Finish(key, true);
            return;
        }
        const std::string user = sdk->UserId();
        if (!Blank(user) && key) {
            auto found = std::find_if(
                deferred.begin(), deferred.end(), [&key](const auto& entry) { return entry.first == *key; });
            if (found == deferred.end()) {
                deferred.emplace_back(*key, std::pair{user, std::string(json)});
            } else {
                found->second = {user, std::string(json)};
            }
        }
        Finish(key, false);
    } catch (const std::exception& error) {
        Failure(used ? used.get() : SafeAccount().get(), "purchase_delivery", error);
        if (clientId) {
            if (foreground.erase(*clientId) > 0) {
                Tell(PaymentFailed);
            }
            if (activeClientId == clientId) {
                activeClientId.reset();
            }
        }
        Finish(key, false);
    }
}

void PurchaseCoordinator::OnReady()
{
    if (disposed || !Ready()) {
        return;
    }
    auto entries = std::move(deferred);
    deferred.clear();
    for (const auto& [key, entry] : entries) {
        std::string user;
        try {
            user = sdk->UserId();
        } catch (...) {
        }
        if (entry.first == user) {
            Handle("PurchaseVerified", entry.second);
        } else {
            Log("deferred_purchase_account_changed");
        }
    }
}

void PurchaseCoordinator::Dispose()
{
    activeClientId.reset();
    disposed = true;
    foreground.clear();
    deferred.clear();
}

void PurchaseCoordinator::Finish(const std::optional<std::string>& key, bool handled)
{
    try {
        if (!key) {
            throw platform::FormatError("String required.");
        }
        PlayerProfile::Identity(*key);
        sdk->Finish(*key, handled);
    } catch (...) {
        // Not acknowledged: the host delivers the purchase again.
        Log("purchase_finish_deferred");
    }
}

void PurchaseCoordinator::Failure(
    const AccountProfileStore* store, std::string_view reason, const std::exception& error)
{
    Log(std::string(reason) + ":" + std::string(platform::ErrorTypeName(error)));
    if (store != nullptr && store->RequiresRecovery() && hooks.storageFailed) {
        try {
            hooks.storageFailed();
        } catch (...) {
            Log("purchase_storage_failed_hook_failed");
        }
    }
}

void PurchaseCoordinator::Tell(std::string_view message)
{
    try {
        if (hooks.notify) {
            hooks.notify(message);
        }
    } catch (...) {
        Log("purchase_feedback_failed");
    }
}

void PurchaseCoordinator::TellOnce(std::string_view kind, std::string_view id, std::string_view message)
{
    std::string notice = std::string(kind) + ":" + std::string(id);
    if (notices.insert(std::move(notice)).second) {
        Tell(message);
    }
}

void PurchaseCoordinator::Log(std::string_view text) noexcept
{
    try {
        if (hooks.diagnostic) {
            hooks.diagnostic(text);
        }
    } catch (...) {
    }
}

} // namespace TarvoIntegration
