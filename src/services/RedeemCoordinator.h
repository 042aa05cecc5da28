#pragma once

// Redeems one gift code at a time. A server result is accepted only when it answers the request
// in flight of the same account store; it is stored as a receipt before it is granted, granted
// once, and server errors become short player messages. Results nobody here asked for are set
// aside (quarantined) by the session bootstrap, never applied. Receipts stored but not granted
// (the game stopped in between) are granted by Recover when the account opens again.
//
// The host sends an accepted result again (at each sign-in and now and then) until the game
// acknowledges it, so a game that dies between the host's commit and its own receipt loses
// nothing. A result is acknowledged once it is set aside for good: its receipt is stored (or was
// before: a repeat), or it was written to quarantine. One the game refuses as malformed or
// untrusted is never acknowledged.
//
// The code itself is never kept: only a hash of the owner and the code, to tell a late answer to
// an earlier code from the answer to this one.
//
// Main thread only.

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "platform/Json.h"

namespace TarvoIntegration {

class AccountProfileStore;
class IRedeemRuntime;

class RedeemCoordinator {
public:
    struct Hooks {
        std::function<bool()> ready;
        std::function<std::shared_ptr<AccountProfileStore>()> account;
        // Monotonic seconds.
        std::function<double()> time;
        std::function<void(std::string_view message)> notify;
        std::function<void(const AccountProfileStore* store, std::int64_t coinGain, bool interactive)>
            committed;
        std::function<void()> storageFailed;
        std::function<void(std::string_view text)> diagnostic;
        // Sets a result text aside.
        std::function<void(std::string_view result)> quarantine;
        // Ask for a cloud save now.
        std::function<void()> checkpoint;
        // Whether submitting is allowed now; may be empty.
        std::function<bool()> canRequest;
        // UTC now in ticks; empty: the system clock.
        std::function<std::int64_t()> utcNow;
    };

    static constexpr std::string_view Failed = "Redeem failed. Please try again later";
    static constexpr std::string_view Used = "You have already used this gift code";
    static constexpr std::string_view BusyMessage
        = "Another gift code is being redeemed. Please try again later.";
    static constexpr std::string_view NotReady = "Online services are not ready. Please try again shortly.";
    static constexpr std::string_view EnterCode = "Enter a gift code first";
    static constexpr std::string_view NotValid = "This gift code is not valid";
    static constexpr std::string_view Redeemed = "Redeemed successfully";
    static constexpr double TimeoutSeconds = 60.0;
    static constexpr std::size_t MaxCodeLength = 128;

    RedeemCoordinator(std::shared_ptr<IRedeemRuntime> sdk, Hooks hooks);

    // A request is in flight.
    [[nodiscard]] bool Busy() const noexcept { return requestAccount != nullptr; }
    // In flight and not timed out: the view cannot close.
    [[nodiscard]] bool BlocksClose() const noexcept { return Busy() && !timedOut; }
    [[nodiscard]] bool CanSubmit();

    // Submits a code; true when a request is now in flight. done(success) is called when this
    // request ends (not after a time-out).
    bool Begin(std::string_view value, std::function<void(bool success)> done);
    void Tick();
    void Handle(std::string_view name, std::string_view json);
    void Recover();
    void Dispose();
    // The bootstrap wrote a result to quarantine itself (the session's results are not trusted):
    // acknowledged when it is one the host could have sent.
    void Quarantined(std::string_view json);

    // Raised whenever Busy, BlocksClose or CanSubmit may have changed. Returns a handle for
    // Unsubscribe.
    int Subscribe(std::function<void()> changed);
    void Unsubscribe(int handle);

    // The raw result while it is being recorded; left set when recording failed with the profile
    // needing recovery.
    [[nodiscard]] const std::optional<std::string>& UnpersistedResult() const noexcept { return unpersisted; }
    [[nodiscard]] const std::string& Session() const noexcept { return session; }
    [[nodiscard]] bool Disposed() const noexcept { return disposed; }

    // The player message of a failed result.
    [[nodiscard]] static std::string_view ErrorMessage(const platform::Json& result);
    [[nodiscard]] static bool Contains(
        std::string_view value, std::initializer_list<std::string_view> patterns);
    // Hash of owner + line feed + trimmed code, which stands for the code in receipts.
    [[nodiscard]] static std::string CodeHash(std::string_view owner, std::string_view trimmedCode);

private:
    [[nodiscard]] bool Owned() noexcept;
    [[nodiscard]] bool Ready() noexcept;
    [[nodiscard]] std::shared_ptr<AccountProfileStore> Account() noexcept;
    void TimeOut();
    // Records and grants an accepted success.
    void Accept(
        const platform::Json& result, std::string_view json, const std::string& requestId, bool interactive);
    // The key of a success whose very payload (request id included) this account already holds
    // as a receipt; empty otherwise.
    [[nodiscard]] std::string HeldAlready(const platform::Json& result);
    // Grants a receipt that is only received (recorded, not granted); errors are logged.
    void ApplyReceived(const std::shared_ptr<AccountProfileStore>& store, const std::string& key);
    // Quarantines a result; false when the write failed.
    bool Isolate(std::string_view json);
    // The transaction key of a result the host could have sent (a request id, a valid
    // redemption); empty otherwise.
    [[nodiscard]] static std::string AcknowledgeableKey(const platform::Json& result);
    void Acknowledge(const std::string& requestId, const std::string& key);
    void End(bool success, std::optional<std::string_view> message);
    void CommitNotice(const AccountProfileStore* store, std::int64_t gain, bool interactive);
    void Signal();
    void StorageFailed();
    void Tell(std::string_view message);
    void Log(std::string_view text) noexcept;
    [[nodiscard]] double Now();

    std::shared_ptr<IRedeemRuntime> sdk;
    Hooks hooks;
    std::string session;
    std::set<std::string, std::less<>> seen;
    // Request id -> transaction key of the results acknowledged, answered again when the host
    // repeats one (an acknowledgement may be lost on the way).
    std::map<std::string, std::string, std::less<>> acknowledged;
    std::shared_ptr<AccountProfileStore> requestAccount;
    std::string codeHash;
    double started = 0;
    bool timedOut = false;
    std::function<void(bool)> completed;
    bool disposed = false;
    std::optional<std::string> unpersisted;
    std::vector<std::pair<int, std::function<void()>>> changed;
    int nextHandle = 1;
};

} // namespace TarvoIntegration
