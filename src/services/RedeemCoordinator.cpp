#include "services/RedeemCoordinator.h"

#include <exception>
#include <string>
#include <utility>

#include "platform/Errors.h"
#include "platform/Random.h"
#include "platform/Text.h"
#include "platform/WallClock.h"
#include "profile/AccountProfileStore.h"
#include "profile/PlayerProfile.h"
#include "profile/RedeemLedger.h"
#include "profile/StoreCatalog.h"
#include "services/IRedeemRuntime.h"
#include "services/ProfileCoins.h"

namespace TarvoIntegration {

namespace {

using platform::Json;

std::string_view TextOrEmpty(const Json& object, std::string_view name) noexcept
{
    const Json* value = PlayerProfile::Member(object, name);
    return value != nullptr && value->is_string() ? std::string_view(value->get_ref<const std::string&>())
                                                  : std::string_view();
}

std::string AsciiLower(std::string_view text)
{
    std::string lower(text);
    for (char& c : lower) {
        if (c >= 'A' && c <= 'Z') {
            c = static_cast<char>(c - 'A' + 'a');
        }
    }
    return lower;
}

constexpr std::string_view kPending = "Reward delivery is pending. Please retry after signing in.";
constexpr std::string_view kInvalidReward = "Redeem failed. Reward is invalid";

} // namespace

RedeemCoordinator::RedeemCoordinator(std::shared_ptr<IRedeemRuntime> runtime, Hooks given)
    : sdk(std::move(runtime))
    , hooks(std::move(given))
    , session(platform::NewRandomId())
{
}

bool RedeemCoordinator::Ready() noexcept
{
    try {
        return hooks.ready && hooks.ready();
    } catch (...) {
        return false;
    }
}

std::shared_ptr<AccountProfileStore> RedeemCoordinator::Account() noexcept
{
    try {
        return hooks.account ? hooks.account() : nullptr;
    } catch (...) {
        return nullptr;
    }
}

bool RedeemCoordinator::Owned() noexcept
{
    try {
        if (!Ready()) {
            return false;
        }
        const std::shared_ptr<AccountProfileStore> store = Account();
        return store != nullptr && !store->RequiresRecovery() && store->OwnerId() == sdk->UserId();
    } catch (...) {
        return false;
    }
}

double RedeemCoordinator::Now()
{
    return hooks.time ? hooks.time() : 0.0;
}

bool RedeemCoordinator::CanSubmit()
{
    if (disposed || Busy() || !Owned()) {
        return false;
    }
    try {
        return !hooks.canRequest || hooks.canRequest();
    } catch (...) {
        return false;
    }
}

std::string RedeemCoordinator::CodeHash(std::string_view owner, std::string_view trimmedCode)
{
    std::string text(owner);
    text += '\n';
    text += trimmedCode;
    return AccountProfileStore::Hash(text);
}

bool RedeemCoordinator::Begin(std::string_view value, std::function<void(bool success)> done)
{
    const std::string_view code = platform::Trim(value);
    if (code.empty()) {
        Tell(EnterCode);
        return false;
    }
    if (platform::Utf16Length(code) > MaxCodeLength) {
        Tell(NotValid);
        return false;
    }
    if (!CanSubmit()) {
        Tell(Busy() ? BusyMessage : NotReady);
        return false;
    }
    std::shared_ptr<AccountProfileStore> store = Account();
    if (store == nullptr) {
        Tell(NotReady);
        return false;
    }
    codeHash = CodeHash(store->OwnerId(), code);
    requestAccount = std::move(store);
    started = Now();
    timedOut = false;
    completed = std::move(done);
    Signal();
    try {
        sdk->Redeem(code);
    } catch (...) {
        Log("redeem_submission_uncertain");
        TimeOut();
    }
    return true;
}

void RedeemCoordinator::Tick()
{
    if (Busy() && !timedOut && Now() - started >= TimeoutSeconds) {
        TimeOut();
    }
}

void RedeemCoordinator::TimeOut()
{
    // Still in flight: no new code and no purchase until its result comes or the session ends,
    // but the view may close. A late result is granted without messages.
    timedOut = true;
    Tell(Failed);
    completed = nullptr;
    Signal();
}

void RedeemCoordinator::Handle(std::string_view name, std::string_view json)
{
    if (disposed || name != "RedeemResult") {
        return;
    }
    Json result;
    try {
        result = StoreCatalog::ReadObject(json);
    } catch (...) {
        Log("redeem_result_malformed");
        return;
    }
    const std::string requestId(TextOrEmpty(result, "requestId"));
    if (requestId.empty()) {
        Isolate(json);
        return;
    }
    if (!seen.insert(requestId).second) {
        // Handled before. The host repeats what it has not seen acknowledged, so the
        // acknowledgement goes out again (the first may have been lost).
        if (const auto found = acknowledged.find(requestId); found != acknowledged.end()) {
            const std::string key = found->second;
            Acknowledge(requestId, key);
        }
        return;
    }
    const Json* okToken = PlayerProfile::Member(result, "ok");
    const bool ok = okToken != nullptr && okToken->is_boolean() && okToken->get<bool>();
    if (ok) {
        if (const std::string key = HeldAlready(result); !key.empty()) {
            // The very result this account received before, sent again (the game stopped before
            // it could acknowledge it, or the host repeats itself): never the answer to a request
            // in flight, whose result has a request id of its own. Granted once, acknowledged.
            ApplyReceived(Account(), key);
            Acknowledge(requestId, key);
            return;
        }
    }
    if (!Busy() || !Owned() || Account() != requestAccount) {
        // Nobody here asked for it: a failure means nothing, a success is set aside.
        if (ok) {
            const std::string key = AcknowledgeableKey(result);
            if (Isolate(json) && !key.empty()) {
                Acknowledge(requestId, key);
            }
        }
        return;
    }
    const bool interactive = !timedOut;
    if (!ok) {
        End(false, interactive ? std::optional(ErrorMessage(result)) : std::nullopt);
        return;
    }
    Accept(result, json, requestId, interactive);
}

std::string RedeemCoordinator::AcknowledgeableKey(const Json& result)
{
    if (TextOrEmpty(result, "requestId").empty()) {
        // The host's own results always name their request.
        return {};
    }
    try {
        return RedeemLedger::ValidateResult(result);
    } catch (...) {
        return {};
    }
}

std::string RedeemCoordinator::HeldAlready(const Json& result)
{
    const std::string key = AcknowledgeableKey(result);
    if (key.empty() || !Owned()) {
        return {};
    }
    const std::shared_ptr<AccountProfileStore> store = Account();
    const Json* receipts = PlayerProfile::Member(store->View(), "redeemReceipts");
    const Json* receipt = receipts == nullptr ? nullptr : PlayerProfile::Member(*receipts, key);
    const Json* payload
        = receipt == nullptr || !receipt->is_object() ? nullptr : PlayerProfile::Member(*receipt, "payload");
    return payload != nullptr && *payload == result ? key : std::string();
}

void RedeemCoordinator::Quarantined(std::string_view json)
{
    if (disposed) {
        return;
    }
    Json result;
    try {
        result = StoreCatalog::ReadObject(json);
    } catch (...) {
        return;
    }
    const std::string key = AcknowledgeableKey(result);
    if (!key.empty()) {
        Acknowledge(std::string(TextOrEmpty(result, "requestId")), key);
    }
}

void RedeemCoordinator::Acknowledge(const std::string& requestId, const std::string& key)
{
    acknowledged[requestId] = key;
    try {
        sdk->Finish(key);
    } catch (...) {
        Log("redeem_acknowledgement_failed");
    }
}

void RedeemCoordinator::Accept(
    const Json& result, std::string_view json, const std::string& requestId, bool interactive)
{
    const std::shared_ptr<AccountProfileStore> store = requestAccount;
    const auto failureMessage = [&]() -> std::optional<std::string_view> {
        if (!interactive) {
            return std::nullopt;
        }
        return store->RequiresRecovery() ? kPending : kInvalidReward;
    };
    std::string key;
    try {
        key = RedeemLedger::ValidateResult(result);
        const Json* receipts = PlayerProfile::Member(store->View(), "redeemReceipts");
        const Json* receipt = receipts == nullptr ? nullptr : PlayerProfile::Member(*receipts, key);
        if (receipt != nullptr && receipt->is_object() && TextOrEmpty(*receipt, "codeHash") != codeHash) {
            // The answer to an earlier code, already held: this request waits for its own.
            Log("redeem_prior_request_result_ignored");
            Acknowledge(requestId, key);
            return;
        }
        unpersisted = std::string(json);
        const std::int64_t now = hooks.utcNow ? hooks.utcNow() : platform::SystemClock().UtcNowTicks();
        RedeemLedger::Receive(*store, result, session, codeHash, now);
        unpersisted.reset();
        try {
            if (hooks.checkpoint) {
                hooks.checkpoint();
            }
        } catch (...) {
            Log("redeem_receipt_checkpoint_failed");
        }
    } catch (const std::exception& error) {
        Log("redeem_receipt:" + std::string(platform::ErrorTypeName(error)));
        if (store->RequiresRecovery()) {
            StorageFailed();
        } else {
            if (Isolate(json) && !key.empty()) {
                Acknowledge(requestId, key);
            }
            unpersisted.reset();
        }
        End(false, failureMessage());
        return;
    }
    // Stored (now or before): the host may stop sending it; a grant that fails below is made by
    // Recover at the next opening.
    Acknowledge(requestId, key);
    try {
        const std::int64_t before = ProfileCoins(*store);
        const bool granted = RedeemLedger::Apply(*store, key, [this](std::string_view code) { Log(code); });
        const std::int64_t gain = ProfileCoins(*store) - before;
        End(granted, interactive ? std::optional(granted ? Redeemed : Used) : std::nullopt);
        if (granted) {
            CommitNotice(store.get(), gain, interactive);
        }
    } catch (const std::exception& error) {
        Log("redeem_delivery:" + std::string(platform::ErrorTypeName(error)));
        if (store->RequiresRecovery()) {
            StorageFailed();
        }
        End(false, failureMessage());
    }
}

void RedeemCoordinator::Recover()
{
    if (disposed || !Owned()) {
        return;
    }
    const std::shared_ptr<AccountProfileStore> store = Account();
    std::vector<std::string> received;
    const Json* receipts = PlayerProfile::Member(store->View(), "redeemReceipts");
    if (receipts != nullptr && receipts->is_object()) {
        for (const auto& [key, receipt] : receipts->items()) {
            if (receipt.is_object() && TextOrEmpty(receipt, "state") == "RECEIVED") {
                received.push_back(key);
            }
        }
    }
    for (const std::string& key : received) {
        ApplyReceived(store, key);
    }
}

void RedeemCoordinator::ApplyReceived(
    const std::shared_ptr<AccountProfileStore>& store, const std::string& key)
{
    try {
        const Json* receipts = PlayerProfile::Member(store->View(), "redeemReceipts");
        const Json* receipt = receipts == nullptr ? nullptr : PlayerProfile::Member(*receipts, key);
        if (receipt == nullptr || !receipt->is_object() || TextOrEmpty(*receipt, "state") != "RECEIVED") {
            return;
        }
        const std::int64_t before = ProfileCoins(*store);
        if (RedeemLedger::Apply(*store, key, [this](std::string_view code) { Log(code); })) {
            CommitNotice(store.get(), ProfileCoins(*store) - before, false);
        }
    } catch (const std::exception& error) {
        Log("redeem_recovery:" + std::string(platform::ErrorTypeName(error)));
        if (store->RequiresRecovery()) {
            StorageFailed();
        }
    }
}

void RedeemCoordinator::StorageFailed()
{
    try {
        if (hooks.storageFailed) {
            hooks.storageFailed();
        }
    } catch (...) {
        Log("redeem_storage_failed_hook_failed");
    }
}

void RedeemCoordinator::Dispose()
{
    disposed = true;
    completed = nullptr;
    changed.clear();
}

int RedeemCoordinator::Subscribe(std::function<void()> handler)
{
    const int handle = nextHandle++;
    changed.emplace_back(handle, std::move(handler));
    return handle;
}

void RedeemCoordinator::Unsubscribe(int handle)
{
    std::erase_if(changed, [handle](const auto& entry) { return entry.first == handle; });
}

bool RedeemCoordinator::Isolate(std::string_view json)
{
    bool written = false;
    try {
        if (hooks.quarantine) {
            hooks.quarantine(json);
            written = true;
        }
    } catch (...) {
        Log("redeem_quarantine_write_failed");
    }
    Log("redeem_source_unconfirmed");
    return written;
}

void RedeemCoordinator::End(bool success, std::optional<std::string_view> message)
{
    std::function<void(bool)> done = std::move(completed);
    completed = nullptr;
    requestAccount.reset();
    timedOut = false;
    if (message) {
        Tell(*message);
    }
    Signal();
    if (done) {
        try {
            done(success);
        } catch (...) {
            Log("redeem_view_failed");
        }
    }
}

void RedeemCoordinator::CommitNotice(const AccountProfileStore* store, std::int64_t gain, bool interactive)
{
    try {
        if (hooks.committed) {
            hooks.committed(store, gain, interactive);
        }
    } catch (...) {
        Log("redeem_projection_failed");
    }
}

void RedeemCoordinator::Signal()
{
    // A copy: a handler may unsubscribe itself.
    const auto handlers = changed;
    for (const auto& [handle, handler] : handlers) {
        try {
            if (handler) {
                handler();
            }
        } catch (...) {
            Log("redeem_view_failed");
        }
    }
}

void RedeemCoordinator::Tell(std::string_view message)
{
    try {
        if (hooks.notify) {
            hooks.notify(message);
        }
    } catch (...) {
        Log("redeem_feedback_failed");
    }
}

void RedeemCoordinator::Log(std::string_view text) noexcept
{
    try {
        if (hooks.diagnostic) {
            hooks.diagnostic(text);
        }
    } catch (...) {
    }
}

bool RedeemCoordinator::Contains(std::string_view value, std::initializer_list<std::string_view> patterns)
{
    for (const std::string_view pattern : patterns) {
        if (value.find(pattern) != std::string_view::npos) {
            return true;
        }
    }
    return false;
}

std::string_view RedeemCoordinator::ErrorMessage(const Json& result)
{
    const std::string_view code = TextOrEmpty(result, "errorCode");
    const std::string message = AsciiLower(TextOrEmpty(result, "message"));
    if (code == "REDEEM_BUSY") {
        return BusyMessage;
    }
    if (code == "ACTIVITY_UNAVAILABLE") {
        return "This gift code event has ended";
    }
    if (code == "SDK_NOT_READY") {
        return NotReady;
    }
    if (code == "AUTH_NETWORK" || code == "NETWORK_ERROR") {
        return "Network error. Please check your connection and try again";
    }
    if (code == "UNAUTHORIZED" || code == "AUTH_TOKEN_EXPIRED") {
        return "Your session has expired. Please sign in again.";
    }
    if (code == "TERMS_NOT_ACCEPTED") {
        return "Please accept the terms of service before redeeming a gift code.";
    }
    if (code == "REDEEM_INVALID_CODE") {
        return NotValid;
    }
    if (code == "AUTH_FAILED" || code == "AUTH_SERVER") {
        return "Gift code service is temporarily unavailable. Please try again later.";
    }
    if (code == "EMPTY_INPUT") {
        return Contains(message, {"too long"}) ? NotValid : EnterCode;
    }
    if (code != "SERVER_REJECTED") {
        return Failed;
    }
    if (Contains(message, {"you have reached", "already used", "已达到该兑换码的使用上限"})) {
        return Used;
    }
    if (Contains(message, {"expired", "已过期"})) {
        return "This gift code has expired";
    }
    if (Contains(message, {"closed", "已关闭", "活动已结束"})) {
        return "This gift code event has ended";
    }
    if (Contains(message, {"not found", "usage limit reached", "不存在", "无效"})) {
        return NotValid;
    }
    if (Contains(message, {"cannot be empty", "is empty", "不能为空"})) {
        return EnterCode;
    }
    return Failed;
}

} // namespace TarvoIntegration
