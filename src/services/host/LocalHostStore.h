#pragma once

// LocalHost's store side: it serves the catalog file, runs sandbox purchases (started, verified
// with a new transaction key, delivered until acknowledged), and redeems gift codes with limits per
// account and in total (an accepted code's result, too, is sent until acknowledged). Every step
// is stored in the host's state folder before its event goes out, so a game that dies at any
// moment finds the host where the last step left it. Gift codes are never written anywhere: the
// state keeps a hash of each code.
//
// The store reaches the rest of the host through StoreIo (the ordered channel, the state folder,
// the signed-in account), so it runs the same inside LocalHost and in tests. Safe from any thread:
// the bridge calls come on the main thread, the timed work on the host's channel.

#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <random>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "platform/Json.h"

namespace tarvo {

struct LocalHostStoreOptions {
    enum class Pay { Approve, Cancel, Pending, Fail, Refuse };

    // The catalog response served as written, re-read per request; empty: the game's
    // assets/local_host/catalog.json.
    std::string catalogPath;
    // Empty: assets/local_host/gift_codes.json.
    std::string giftCodesPath;
    Pay pay = Pay::Approve;
    // A pending purchase clears after this long (and at the next sign-in); none: only then.
    std::optional<double> pendingSeconds;
    // Acknowledgements are lost.
    bool dropAcks = false;
    // Hostile delivery: duplicates, reorders, replays and forgeries, seeded.
    std::optional<std::uint64_t> hostileSeed;
    // How often verified purchases and accepted gift codes that were not acknowledged are
    // delivered again.
    int redeliverMs = 5000;
};

struct StoreIo {
    // An event to the game, in order (through the host's channel).
    std::function<void(const std::string& name, const std::string& payload)> emit;
    // Work on the host's channel after delayMs.
    std::function<void(std::function<void()> task, int delayMs)> post;
    std::function<std::optional<std::string>()> account;
    // The state folder, by relative path.
    std::function<std::optional<platform::Json>(const std::string& relative)> read;
    std::function<void(const std::string& relative, const platform::Json& value)> write;
    // UTC now in ticks.
    std::function<std::int64_t()> utcNow;
    std::function<void(const std::string& line)> trace;
    // A whole file (the catalog and gift-code files); raises when it cannot be read.
    std::function<std::string(const std::string& path)> readFile;
    // Shows the sandbox payment sheet (product, price, outcome) in a window; empty: no window.
    std::function<void(const std::string& product, const std::string& price, const std::string& outcome)>
        sheet;
    // A line for the run's report (standard output).
    std::function<void(const std::string& line)> report;
};

class LocalHostStore : public std::enable_shared_from_this<LocalHostStore> {
public:
    LocalHostStore(LocalHostStoreOptions options, StoreIo io);

    // Starts the periodic redelivery.
    void Start();
    void Stop();

    [[nodiscard]] bool CanUsePayments();
    bool StartConsumablePurchase(const std::string& productId, const std::string& clientPurchaseId);
    void FinishPurchase(const std::string& transactionKey, bool localHandled);
    void RedeemCode(const std::string& code);
    // The game set the result of an accepted gift code aside: it is not sent again.
    void FinishRedeem(const std::string& transactionKey);
    // The response text for a catalog request.
    [[nodiscard]] std::string CatalogResponse();
    // An account signed in: pending purchases clear and unacknowledged ones go out again.
    void SignedIn(const std::string& account);

    // The state of one account, relative to the state folder.
    [[nodiscard]] static std::string StoreFile(std::string_view account);
    static constexpr const char* GiftUsageFile = "gift_code_usage.json";
    // How the state names a gift code.
    [[nodiscard]] static std::string CodeKey(std::string_view normalCode);

    struct HostileCounts {
        std::int64_t duplicate = 0;
        std::int64_t reorder = 0;
        std::int64_t replay = 0;
        std::int64_t forge = 0;
        std::int64_t unattributed = 0;
        [[nodiscard]] std::int64_t Injected() const noexcept { return duplicate + reorder + replay + forge; }
    };
    [[nodiscard]] HostileCounts Hostile() const;
    // "hostile: injected N duplicate D reorder R replay P forge F unattributed U".
    [[nodiscard]] std::string HostileLine() const;

private:
    [[nodiscard]] platform::Json Load(const std::string& account);
    void Save(const std::string& account, const platform::Json& state);
    void Settle(std::string account, std::string clientId);
    void Deliver(const std::string& account, bool all);
    void Tick();
    // Handles a sign-in of account when it is new; true when one was handled.
    bool NoteAccount(const std::optional<std::string>& account);
    void Send(const std::string& name, const std::string& payload, bool trueEvent);
    void Forge(const std::string& account);
    void Trace(const std::string& line);
    [[nodiscard]] std::string NewKey(std::string_view prefix);
    // The signed-in account an acknowledgement of transactionKey reaches; none when nobody is
    // signed in, the key is empty or acknowledgements are lost (--host-drop-acks).
    [[nodiscard]] std::optional<std::string> AcknowledgedBy(const std::string& transactionKey);
    void ClearPending(const std::string& account, platform::Json& state, bool deliver);

    LocalHostStoreOptions options;
    StoreIo io;
    mutable std::recursive_mutex lock;
    bool running = false;
    std::optional<std::string> lastAccount;
    // Milliseconds since the last redelivery.
    int sinceDelivery = 0;
    // Hostile mode.
    std::mt19937_64 random;
    HostileCounts counts;
    std::optional<std::pair<std::string, std::string>> heldBack;
    std::set<std::string> unattributedSent;
};

} // namespace tarvo
