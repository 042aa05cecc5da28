/*
 * Plays the part of a payment and gift-code service on the local machine, keeping each account's
 * purchases and redemptions in a JSON file reached through the StoreIo callbacks. A request is
 * checked, saved and answered with an event; verified purchases and accepted codes are sent again
 * at sign-in and periodically from Tick until the game acknowledges their transaction key. Events
 * leave through Send, which with a hostile seed also delays, repeats, replays and forges them.
 * State is loaded and saved whole, and Send may itself rewrite the file, so a method must save its
 * changes before it sends.
 */
#include "services/host/LocalHostStore.h"

#include <exception>
#include <utility>

#include "platform/Errors.h"
#include "platform/Log.h"
#include "platform/Random.h"
#include "platform/Sha256.h"
#include "services/host/LocalHostFiles.h"
#include "services/host/SandboxPaymentSheet.h"

namespace tarvo {

namespace {

using platform::Json;

// These words are stored in the account files as well as compared here, so changing one orphans
// the records already written with it. A purchase goes from STARTED to VERIFIED, PENDING, CANCELED
// or FAILED, from PENDING to VERIFIED, and from VERIFIED to ACKNOWLEDGED.
constexpr const char* kVerified = "VERIFIED";
constexpr const char* kAcknowledged = "ACKNOWLEDGED";
constexpr const char* kPending = "PENDING";
// An accepted gift code whose result the game has not acknowledged yet.
constexpr const char* kAccepted = "ACCEPTED";
constexpr std::size_t kHistoryLimit = 400;
// Tick also adds this to its redelivery clock, so the delay between polls and the time counted
// stay the same number.
constexpr int kPollMs = 250;
constexpr int kPaySheetMs = 30;
// A payment shown on the sandbox sheet settles as the sheet goes.
constexpr int kSheetMs = static_cast<int>(SandboxPaymentSheet::ShowSeconds * 1000.0);
// The longest an event is held back for reordering, unless a later event releases it sooner.
constexpr int kReorderMs = 40;

std::string Text(const Json& object, const char* name)
{
    // A missing member and one of another type both read as empty, so a damaged record fails the
    // state comparisons instead of throwing.
    const auto found = object.find(name);
    return found != object.end() && found->is_string() ? found->get<std::string>() : std::string();
}

Json PurchaseEvent(const std::string& clientId, const std::string& productId)
{
    Json payload = Json::object();
    payload["clientPurchaseId"] = clientId;
    payload["productId"] = productId;
    return payload;
}

// Builds the event from the stored record alone, so each redelivery carries the same transaction
// key and reward as the first. The reward is left out when the offer had no bonus.
Json VerifiedEvent(const std::string& clientId, const Json& purchase)
{
    Json payload = Json::object();
    payload["source"] = "purchase";
    payload["authorityMode"] = "DIRECT_GAMECENTER";
    payload["transactionKey"] = Text(purchase, "transactionKey");
    payload["clientPurchaseId"] = clientId;
    payload["productId"] = Text(purchase, "productId");
    if (const auto bonus = purchase.find("bonus"); bonus != purchase.end()) {
        payload["rewardJson"] = *bonus;
    }
    return payload;
}

// The answer to an accepted gift code, the same every time it is sent.
Json RedeemSuccess(const std::string& transactionKey, const Json& record)
{
    Json payload = Json::object();
    payload["requestId"] = Text(record, "requestId");
    payload["ok"] = true;
    payload["source"] = "redeem";
    payload["authorityMode"] = "DIRECT_GAMECENTER";
    payload["transactionKey"] = transactionKey;
    if (const auto rewards = record.find("rewardJson"); rewards != record.end()) {
        payload["rewardJson"] = *rewards;
    }
    return payload;
}

// A failure carries no transaction key: nothing was stored for it, so there is nothing to
// acknowledge or send again.
Json RedeemFailure(const std::string& requestId, const char* code, const char* message)
{
    Json payload = Json::object();
    payload["requestId"] = requestId;
    payload["ok"] = false;
    payload["errorCode"] = code;
    payload["message"] = message;
    return payload;
}

} // namespace

// Seeding from the option makes the hostile dice repeat for the same run of events. Ids come from
// NewRandomId and do not follow the seed. Without a seed the generator starts at 0 but is not
// drawn from, as Send returns early.
LocalHostStore::LocalHostStore(LocalHostStoreOptions given, StoreIo streams)
    : options(std::move(given))
    , io(std::move(streams))
    , random(options.hostileSeed.value_or(0))
{
}

std::string LocalHostStore::StoreFile(std::string_view account)
{
    // Hashing gives each account a directory name of fixed length in plain hex, whatever
    // characters the account id holds.
    return "accounts/" + platform::Sha256Hex(account) + "/store.json";
}

std::string LocalHostStore::CodeKey(std::string_view normalCode)
{
    // Expects a code already passed through NormalCode, so that spellings with the same normal
    // form share one counter. The fixed prefix is part of the key: changing it would start all
    // stored use counts again from zero.
    return platform::Sha256Hex("tarvo-gift-code\n" + std::string(normalCode));
}

std::string LocalHostStore::NewKey(std::string_view prefix)
{
    return std::string(prefix) + platform::NewRandomId();
}

void LocalHostStore::Trace(const std::string& line)
{
    if (io.trace) {
        io.trace(line);
    }
}

// Returns a state in which purchases, codes and redemptions are objects and history is an array,
// which the callers index without checking. A missing or malformed file gives an empty state, and
// a member of the wrong type is replaced by an empty one. Nothing is written back until a caller
// saves.
Json LocalHostStore::Load(const std::string& account)
{
    std::optional<Json> state = io.read ? io.read(StoreFile(account)) : std::nullopt;
    if (!state || !state->is_object()) {
        state = Json::object();
    }
    for (const char* member : {"purchases", "codes", "redemptions"}) {
        if (!state->contains(member) || !(*state)[member].is_object()) {
            (*state)[member] = Json::object();
        }
    }
    if (!state->contains("history") || !(*state)["history"].is_array()) {
        (*state)["history"] = Json::array();
    }
    // The value sits inside the optional, so without the move the whole document would be copied
    // on return.
    return std::move(*state);
}

// Replaces the account's whole file. A copy loaded before another save must not be saved after it,
// or the newer changes are lost.
void LocalHostStore::Save(const std::string& account, const Json& state)
{
    if (io.write) {
        io.write(StoreFile(account), state);
    }
}

void LocalHostStore::Start()
{
    {
        const std::lock_guard<std::recursive_mutex> guard(lock);
        // A second start while running would set up another chain of polls and make the redelivery
        // clock run twice as fast.
        if (running) {
            return;
        }
        running = true;
    }
    if (io.post) {
        // The posted task holds only a weak reference, so a waiting poll does not keep the store
        // alive. This needs the store to be owned by a shared_ptr; otherwise the reference is
        // empty and no poll runs.
        io.post(
            [weak = weak_from_this()] {
                if (auto self = weak.lock()) {
                    self->Tick();
                }
            },
            kPollMs);
    }
}

void LocalHostStore::Stop()
{
    bool wasRunning = false;
    {
        const std::lock_guard<std::recursive_mutex> guard(lock);
        wasRunning = running;
        running = false;
    }
    // Only the call that really stopped the store reports, so a repeated Stop does not print the
    // totals twice.
    if (wasRunning && options.hostileSeed && io.report) {
        io.report(HostileLine());
    }
}

// Does one poll and then posts the next. Once Stop has cleared running, the waiting poll returns
// before posting and the chain ends.
void LocalHostStore::Tick()
{
    {
        const std::lock_guard<std::recursive_mutex> guard(lock);
        if (!running) {
            return;
        }
        const std::optional<std::string> account = io.account ? io.account() : std::nullopt;
        NoteAccount(account);
        // Time is counted in polls, not measured: with redeliverMs at 1000, four polls of 250 make
        // one period.
        sinceDelivery += kPollMs;
        if (account && sinceDelivery >= options.redeliverMs) {
            sinceDelivery = 0;
            try {
                Deliver(*account, false);
            } catch (const std::exception& error) {
                // A failed redelivery is logged and dropped here so the next poll is still posted;
                // the records stay unacknowledged and go out again a period later.
                platform::Log::Warning(
                    "[LocalHost] store redelivery failed: {}", platform::ErrorTypeName(error));
            }
        }
    }
    if (io.post) {
        io.post(
            [weak = weak_from_this()] {
                if (auto self = weak.lock()) {
                    self->Tick();
                }
            },
            kPollMs);
    }
}

bool LocalHostStore::NoteAccount(const std::optional<std::string>& account)
{
    // A sign-in is noticed on the poll or, sooner, by the first call of the new session, so
    // what that call starts (a pending payment) is never taken for one of before the sign-in.
    if (account == lastAccount) {
        return false;
    }
    // Set before SignedIn sends anything, so a game that calls back into the store during an event
    // finds the account already noted and does not start a second delivery. A sign-out is stored
    // too, which makes the same account signing in again count as new.
    lastAccount = account;
    if (account) {
        // Everything unacknowledged goes out now; the next redelivery is a full period later.
        sinceDelivery = 0;
        SignedIn(*account);
    }
    return account.has_value();
}

bool LocalHostStore::CanUsePayments()
{
    // Asks only whether someone is signed in. The pay option and the catalog are checked when a
    // purchase starts, which can still be refused.
    return io.account && io.account().has_value();
}

// Returns the catalog file's text as the response body. If the file cannot be read, the body is a
// 503 error instead; if it is not one JSON object, that is logged and the text is still returned
// unchanged.
std::string LocalHostStore::CatalogResponse()
{
    std::string text;
    try {
        text = io.readFile(options.catalogPath);
    } catch (const std::exception& error) {
        platform::Log::Warning("[LocalHost] store catalog unreadable: {}: {}", options.catalogPath,
            platform::ErrorTypeName(error));
        return R"({"httpStatus":503,"code":-1,"message":"catalog unavailable","data":{},"error_code":"CATALOG_UNAVAILABLE"})";
    }
    if (!LocalHostFiles::IsOneObject(text)) {
        platform::Log::Warning("[LocalHost] store catalog is not one JSON object: {}", options.catalogPath);
    }
    return text;
}

// False means nothing was recorded and no event follows. True means the purchase is saved as
// STARTED, PurchaseStarted has been passed to Send, and Settle is scheduled to decide the outcome.
bool LocalHostStore::StartConsumablePurchase(
    const std::string& productId, const std::string& clientPurchaseId)
{
    const std::lock_guard<std::recursive_mutex> guard(lock);
    const std::optional<std::string> account = io.account ? io.account() : std::nullopt;
    NoteAccount(account);
    if (!account || options.pay == LocalHostStoreOptions::Pay::Refuse || clientPurchaseId.empty()) {
        return false;
    }
    std::string catalog;
    try {
        catalog = io.readFile(options.catalogPath);
    } catch (const std::exception&) {
        return false;
    }
    if (!LocalHostFiles::Offers(catalog, productId)) {
        return false;
    }
    Json state = Load(*account);
    // An id is used once per account, whatever became of its purchase. Starting it again would
    // overwrite the record, and with it the transaction key of a purchase still waiting for its
    // acknowledgement.
    if (state["purchases"].contains(clientPurchaseId)) {
        return false;
    }
    Json purchase = Json::object();
    purchase["productId"] = productId;
    purchase["state"] = "STARTED";
    // Empty until the purchase is verified. AcknowledgedBy turns away empty keys, so an
    // acknowledgement cannot match a purchase that has none yet.
    purchase["transactionKey"] = "";
    // Coins and bonus are copied from the catalog now, so a later edit of the catalog does not
    // change what this purchase delivers.
    purchase["coins"] = LocalHostFiles::OfferCoins(catalog, productId);
    if (std::optional<Json> bonus = LocalHostFiles::OfferBonus(catalog, productId)) {
        purchase["bonus"] = std::move(*bonus);
    }
    state["purchases"][clientPurchaseId] = std::move(purchase);
    Save(*account, state);
    Trace("host: purchase started " + productId);
    Send("PurchaseStarted", platform::WriteCompact(PurchaseEvent(clientPurchaseId, productId)), true);
    int settleMs = kPaySheetMs;
    if (io.sheet) {
        // In a window the sandbox sheet shows the payment for a moment before it settles.
        const char* outcome = "Approved";
        // This picks only the words on the sheet; Settle reads the same option to decide the real
        // outcome. Refuse has already returned above and is listed to complete the switch.
        switch (options.pay) {
        case LocalHostStoreOptions::Pay::Cancel:
            outcome = "Canceled by the player";
            break;
        case LocalHostStoreOptions::Pay::Pending:
            outcome = "Pending";
            break;
        case LocalHostStoreOptions::Pay::Fail:
            outcome = "Declined";
            break;
        case LocalHostStoreOptions::Pay::Approve:
        case LocalHostStoreOptions::Pay::Refuse:
            break;
        }
        io.sheet(productId, "$" + LocalHostFiles::OfferPrice(catalog, productId), outcome);
        settleMs = kSheetMs;
    }
    // The account is captured by value, so the purchase settles for the one who started it even if
    // another signs in before the delay is over.
    io.post(
        [weak = weak_from_this(), who = *account, clientPurchaseId] {
            if (auto self = weak.lock()) {
                self->Settle(who, clientPurchaseId);
            }
        },
        settleMs);
    return true;
}

// Moves a STARTED purchase to the outcome the pay option names. It loads the file again, since the
// state may have changed during the delay, and does nothing if the store has stopped or the
// purchase is no longer STARTED.
void LocalHostStore::Settle(std::string account, std::string clientId)
{
    const std::lock_guard<std::recursive_mutex> guard(lock);
    if (!running) {
        return;
    }
    Json state = Load(account);
    // Indexing adds a null entry when the id is missing, but only in this copy; the check below
    // then returns without saving it.
    Json& purchase = state["purchases"][clientId];
    if (!purchase.is_object() || Text(purchase, "state") != "STARTED") {
        return;
    }
    const std::string productId = Text(purchase, "productId");
    switch (options.pay) {
    case LocalHostStoreOptions::Pay::Cancel:
        purchase["state"] = "CANCELED";
        Save(account, state);
        Send("PurchaseCanceled", platform::WriteCompact(PurchaseEvent(clientId, productId)), true);
        return;
    case LocalHostStoreOptions::Pay::Fail: {
        purchase["state"] = "FAILED";
        Save(account, state);
        Json payload = PurchaseEvent(clientId, productId);
        payload["billingResponseCode"] = 6;
        Send("PurchaseStartFailed", platform::WriteCompact(payload), true);
        return;
    }
    case LocalHostStoreOptions::Pay::Pending:
        purchase["state"] = kPending;
        Save(account, state);
        Send("PurchasePending", platform::WriteCompact(PurchaseEvent(clientId, productId)), true);
        // Without a time the payment stays pending until the next sign-in clears it. With one, a
        // value of 1.5 clears it after 1500 ms.
        if (options.pendingSeconds) {
            io.post(
                [weak = weak_from_this(), account] {
                    if (auto self = weak.lock()) {
                        const std::lock_guard<std::recursive_mutex> inner(self->lock);
                        Json later = self->Load(account);
                        self->ClearPending(account, later, true);
                    }
                },
                static_cast<int>(*options.pendingSeconds * 1000.0));
        }
        return;
    case LocalHostStoreOptions::Pay::Approve:
    case LocalHostStoreOptions::Pay::Refuse:
        break;
    }
    purchase["state"] = kVerified;
    // The key is made once, on verification, and stored. Later deliveries repeat it, which lets
    // the game recognise a purchase it has already handled.
    purchase["transactionKey"] = NewKey("tx-");
    const Json event = VerifiedEvent(clientId, purchase);
    // Saved before sending, because FinishPurchase looks the key up in the file and the game may
    // acknowledge as soon as the event arrives.
    Save(account, state);
    Trace("host: purchase verified " + productId);
    Send("PurchaseVerified", platform::WriteCompact(event), true);
}

// Turns every pending purchase of the account into a verified one, each with its own new key. The
// caller passes false for deliver when it sends the verified purchases itself right afterwards.
void LocalHostStore::ClearPending(const std::string& account, Json& state, bool deliver)
{
    bool changed = false;
    // Events are collected first and sent after the save, since Send may add to the history in the
    // same file and a later save of this state would wipe that out.
    std::vector<Json> events;
    for (auto& [clientId, purchase] : state["purchases"].items()) {
        if (Text(purchase, "state") == kPending) {
            purchase["state"] = kVerified;
            purchase["transactionKey"] = NewKey("tx-");
            events.push_back(VerifiedEvent(clientId, purchase));
            changed = true;
        }
    }
    if (!changed) {
        return;
    }
    Save(account, state);
    if (deliver) {
        for (const Json& event : events) {
            Send("PurchaseVerified", platform::WriteCompact(event), true);
        }
    }
}

void LocalHostStore::SignedIn(const std::string& account)
{
    const std::lock_guard<std::recursive_mutex> guard(lock);
    // Pending payments went through meanwhile; every purchase not yet acknowledged goes out.
    Json state = Load(account);
    // Clearing comes first and saves, so Deliver, which loads the file again, finds these
    // purchases verified and sends them with the rest. Delivering here as well would send them
    // twice.
    ClearPending(account, state, false);
    Deliver(account, true);
}

// Sends everything verified or accepted but not acknowledged, and changes no record, so the same
// items go out each period until the game answers. Both callers get the same delivery whatever the
// flag says.
void LocalHostStore::Deliver(const std::string& account, bool /*all*/)
{
    // The loops walk a private copy, so an acknowledgement or history entry written while an event
    // is being sent does not disturb them.
    const Json state = Load(account);
    for (const auto& [clientId, purchase] : state["purchases"].items()) {
        if (Text(purchase, "state") == kVerified) {
            Send("PurchaseVerified", platform::WriteCompact(VerifiedEvent(clientId, purchase)), true);
        }
    }
    // Accepted gift codes the game has not acknowledged: the same result again, so a game that
    // stopped before it stored its receipt still gets the use.
    for (const auto& [transactionKey, record] : state["redemptions"].items()) {
        if (Text(record, "state") == kAccepted) {
            Send("RedeemResult", platform::WriteCompact(RedeemSuccess(transactionKey, record)), true);
        }
    }
}

// Returns the account an acknowledgement counts for, or nothing if it must be ignored: no one
// signed in, an empty key, or dropAcks set. A dropped acknowledgement leaves the record as it was,
// so its event keeps being redelivered.
std::optional<std::string> LocalHostStore::AcknowledgedBy(const std::string& transactionKey)
{
    const std::optional<std::string> account = io.account ? io.account() : std::nullopt;
    NoteAccount(account);
    if (!account || transactionKey.empty()) {
        return std::nullopt;
    }
    if (options.dropAcks) {
        Trace("host: acknowledgement lost");
        return std::nullopt;
    }
    return account;
}

void LocalHostStore::FinishRedeem(const std::string& transactionKey)
{
    const std::lock_guard<std::recursive_mutex> guard(lock);
    const std::optional<std::string> account = AcknowledgedBy(transactionKey);
    if (!account) {
        return;
    }
    Json state = Load(*account);
    const auto record = state["redemptions"].find(transactionKey);
    // Only an ACCEPTED record moves on. An unknown key or a repeated acknowledgement ends here
    // without a write, and no event is sent in either case.
    if (record == state["redemptions"].end() || !record->is_object() || Text(*record, "state") != kAccepted) {
        return;
    }
    (*record)["state"] = "ACKNOWLEDGED";
    Save(*account, state);
    Trace("host: gift code acknowledged");
}

void LocalHostStore::FinishPurchase(const std::string& transactionKey, bool localHandled)
{
    const std::lock_guard<std::recursive_mutex> guard(lock);
    const std::optional<std::string> account = AcknowledgedBy(transactionKey);
    if (!account) {
        return;
    }
    // The game has not handled the purchase yet, so it stays verified and will be delivered again.
    if (!localHandled) {
        return;
    }
    Json state = Load(*account);
    // Purchases are stored under the client's id, not the transaction key, so the key has to be
    // searched for. Redemptions are stored under the key and need no search.
    for (auto& [clientId, purchase] : state["purchases"].items()) {
        if (Text(purchase, "transactionKey") != transactionKey) {
            continue;
        }
        const std::string current = Text(purchase, "state");
        if (current != kVerified && current != kAcknowledged) {
            return;
        }
        // A repeated acknowledgement writes nothing but still gets PurchaseFinished, so a game
        // that missed the first answer can ask again.
        if (current == kVerified) {
            purchase["state"] = kAcknowledged;
            Save(*account, state);
        }
        Json payload = Json::object();
        payload["transactionKey"] = transactionKey;
        payload["localHandled"] = true;
        payload["finalizationState"] = "COMPLETED";
        Send("PurchaseFinished", platform::WriteCompact(payload), true);
        return;
    }
}

// Checks a gift code and answers with a RedeemResult event, for refusals too. A refusal uses up
// nothing; an accepted code is counted, stored and then redelivered until FinishRedeem.
void LocalHostStore::RedeemCode(const std::string& code)
{
    const std::lock_guard<std::recursive_mutex> guard(lock);
    const std::string requestId = platform::NewRandomId();
    const std::optional<std::string> account = io.account ? io.account() : std::nullopt;
    NoteAccount(account);
    const auto answer
        = [this](const Json& payload) { Send("RedeemResult", platform::WriteCompact(payload), true); };
    if (!account) {
        answer(RedeemFailure(requestId, "UNAUTHORIZED", "not signed in"));
        return;
    }
    const std::string normal = LocalHostFiles::NormalCode(code);
    if (normal.empty()) {
        answer(RedeemFailure(requestId, "EMPTY_INPUT", "code is empty"));
        return;
    }
    std::vector<HostGiftCode> codes;
    try {
        codes = LocalHostFiles::ReadGiftCodes(io.readFile(options.giftCodesPath));
    } catch (const std::exception& error) {
        platform::Log::Warning("[LocalHost] gift codes unreadable: {}: {}", options.giftCodesPath,
            platform::ErrorTypeName(error));
        answer(RedeemFailure(requestId, "AUTH_SERVER", "gift code service unavailable"));
        return;
    }
    const HostGiftCode* gift = nullptr;
    // The search runs to the end, so if two entries have the same normal form the later one
    // applies.
    for (const HostGiftCode& candidate : codes) {
        if (LocalHostFiles::NormalCode(candidate.code) == normal) {
            gift = &candidate;
        }
    }
    if (gift == nullptr) {
        answer(RedeemFailure(requestId, "REDEEM_INVALID_CODE", "gift code not found"));
        return;
    }
    const std::string key = CodeKey(normal);
    Json state = Load(*account);
    // Two counts are kept under the same key: this account's uses in its own file, and the uses of
    // all accounts together in the shared usage file. A missing count reads as 0.
    std::optional<Json> usage = io.read ? io.read(GiftUsageFile) : std::nullopt;
    if (!usage || !usage->is_object()) {
        usage = Json::object();
    }
    const std::int64_t mine = state["codes"].contains(key) ? state["codes"][key].get<std::int64_t>() : 0;
    const std::int64_t all = usage->contains(key) ? (*usage)[key].get<std::int64_t>() : 0;
    // The first condition that holds gives the reason, so a closed code says closed even if it has
    // also expired. A code is expired from the exact moment of expiresAt. With perAccount at 1,
    // the first use sees 0 and passes, the second sees 1 and is refused. No total means no shared
    // limit.
    if (gift->closed) {
        answer(RedeemFailure(requestId, "SERVER_REJECTED", "this gift code event is closed"));
    } else if (gift->expiresAt && io.utcNow() >= *gift->expiresAt) {
        answer(RedeemFailure(requestId, "SERVER_REJECTED", "this gift code has expired"));
    } else if (mine >= gift->perAccount) {
        answer(RedeemFailure(requestId, "SERVER_REJECTED", "you have already used this gift code"));
    } else if (gift->total && all >= *gift->total) {
        answer(RedeemFailure(requestId, "SERVER_REJECTED", "usage limit reached for this gift code"));
    } else {
        const std::string transactionKey = NewKey("redeem:");
        (*usage)[key] = all + 1;
        // The shared count is written before the account's record, so a stop between the two
        // writes leaves the total one too high rather than one too low.
        io.write(GiftUsageFile, *usage);
        state["codes"][key] = mine + 1;
        Json record = Json::object();
        record["rewardJson"] = gift->rewards;
        record["requestId"] = requestId;
        record["state"] = kAccepted;
        // Built before the record is moved into the state, which leaves the record's contents
        // unspecified.
        const Json payload = RedeemSuccess(transactionKey, record);
        state["redemptions"][transactionKey] = std::move(record);
        Save(*account, state);
        Trace("host: gift code accepted");
        answer(payload);
    }
}

// Hostile delivery ----------------------------------------------------------------------------

LocalHostStore::HostileCounts LocalHostStore::Hostile() const
{
    const std::lock_guard<std::recursive_mutex> guard(lock);
    return counts;
}

std::string LocalHostStore::HostileLine() const
{
    // One copy taken under the lock, so the numbers in the line belong to the same moment.
    const HostileCounts c = Hostile();
    return "hostile: injected " + std::to_string(c.Injected()) + " duplicate " + std::to_string(c.duplicate)
        + " reorder " + std::to_string(c.reorder) + " replay " + std::to_string(c.replay) + " forge "
        + std::to_string(c.forge) + " unattributed " + std::to_string(c.unattributed);
}

// Without a hostile seed the event simply goes out. With one, a true event is added to the
// account's history and may then be held back, sent twice, followed by a replayed older event, or
// followed by a forged one. Replays and forgeries go straight to emit, so the history holds true
// events only.
void LocalHostStore::Send(const std::string& name, const std::string& payload, bool trueEvent)
{
    if (!io.emit) {
        return;
    }
    if (!options.hostileSeed || !trueEvent) {
        io.emit(name, payload);
        return;
    }
    const std::optional<std::string> account = io.account ? io.account() : std::nullopt;
    std::uniform_real_distribution<double> chance(0.0, 1.0);
    // Remember the true event for later replays, also by later runs.
    if (account) {
        Json state = Load(*account);
        Json& history = state["history"];
        history.push_back(Json::array({name, payload}));
        // Drops the oldest entries, so the 401st event pushes out the first.
        while (history.size() > kHistoryLimit) {
            history.erase(history.begin());
        }
        Save(*account, state);
    }
    std::optional<std::pair<std::string, std::string>> earlier = std::move(heldBack);
    // Moving from an optional leaves it holding a value, so it must be emptied by hand or the same
    // event would be released again.
    heldBack.reset();
    // At most one event waits at a time. If A is held and B arrives within the delay, B goes out
    // first and A follows it below; if nothing arrives, the timer releases A.
    if (!earlier && chance(random) < 0.2) {
        ++counts.reorder;
        heldBack = std::pair{name, payload};
        io.post(
            [weak = weak_from_this()] {
                if (auto self = weak.lock()) {
                    const std::lock_guard<std::recursive_mutex> guard(self->lock);
                    // The slot is empty if a later event has already released the held one, and
                    // the timer then does nothing.
                    if (auto held = std::move(self->heldBack)) {
                        self->heldBack.reset();
                        self->io.emit(held->first, held->second);
                    }
                }
            },
            kReorderMs);
    } else {
        io.emit(name, payload);
        if (chance(random) < 0.3) {
            ++counts.duplicate;
            io.emit(name, payload);
        }
    }
    if (earlier) {
        io.emit(earlier->first, earlier->second);
    }
    if (account && chance(random) < 0.3) {
        const Json state = Load(*account);
        const Json& history = state["history"];
        if (!history.empty()) {
            // The event being sent is already in the history, so it can be picked too, even while
            // it is held back. Each entry is a pair of name and payload text.
            std::uniform_int_distribution<std::size_t> pick(0, history.size() - 1);
            const Json& entry = history[pick(random)];
            ++counts.replay;
            io.emit(entry[0].get<std::string>(), entry[1].get<std::string>());
        }
    }
    if (account && chance(random) < 0.35) {
        Forge(*account);
    }
}

// Sends one invented event of ten equally likely kinds, which a correct game must not reward or
// act on. Some borrow a real purchase of the account to look plausible. The account's records are
// only read, not changed.
void LocalHostStore::Forge(const std::string& account)
{
    const Json state = Load(account);
    std::vector<std::pair<std::string, Json>> real;
    for (const auto& [clientId, purchase] : state["purchases"].items()) {
        real.emplace_back(clientId, purchase);
    }
    std::uniform_int_distribution<int> kind(0, 9);
    // Makes a well-formed verified event with a new transaction key that no stored purchase has,
    // so each case only has to choose the part that is wrong.
    const auto verified
        = [](const std::string& clientId, const std::string& productId, const std::string& authority) {
              Json payload = Json::object();
              payload["source"] = "purchase";
              payload["authorityMode"] = authority;
              payload["transactionKey"] = "tx-" + platform::NewRandomId();
              payload["clientPurchaseId"] = clientId;
              payload["productId"] = productId;
              payload["rewardJson"] = Json::parse(R"({"1":1000})");
              return payload;
          };
    std::string name = "PurchaseVerified";
    Json payload;
    // Stays null when the account has no purchases; the kinds that want a real one then fall back
    // to a new id. The pick ignores the purchase's state.
    const std::pair<std::string, Json>* target = nullptr;
    if (!real.empty()) {
        std::uniform_int_distribution<std::size_t> pick(0, real.size() - 1);
        target = &real[pick(random)];
    }
    switch (kind(random)) {
    case 0: // an id the game never made
        payload = verified(platform::NewRandomId(), "coins_500", "DIRECT_GAMECENTER");
        break;
    case 1: // another account's purchase
        payload
            = verified("foreign" + platform::NewRandomId().substr(0, 16), "coins_500", "DIRECT_GAMECENTER");
        break;
    case 2: // a malformed id
        payload = verified("../not an id!", "coins_500", "DIRECT_GAMECENTER");
        break;
    case 3: // a real purchase, another product
        payload = verified(
            target ? target->first : platform::NewRandomId(), "forged_product", "DIRECT_GAMECENTER");
        break;
    case 4: // the wrong authority
        payload = verified(target ? target->first : platform::NewRandomId(),
            target ? Text(target->second, "productId") : "coins_500", "CLIENT_SIDE");
        break;
    case 5: { // a second key for a purchase the game already acknowledged (never one in flight,
        // whose forged delivery no game could tell from the true one)
        std::vector<const std::pair<std::string, Json>*> acknowledged;
        for (const auto& entry : real) {
            if (Text(entry.second, "state") == kAcknowledged) {
                acknowledged.push_back(&entry);
            }
        }
        // With nothing acknowledged there is no purchase to give a second key, so this becomes the
        // unknown id of case 0.
        if (acknowledged.empty()) {
            payload = verified(platform::NewRandomId(), "coins_500", "DIRECT_GAMECENTER");
            break;
        }
        std::uniform_int_distribution<std::size_t> pickAcknowledged(0, acknowledged.size() - 1);
        const auto* chosen = acknowledged[pickAcknowledged(random)];
        payload = verified(chosen->first, Text(chosen->second, "productId"), "DIRECT_GAMECENTER");
        break;
    }
    // A grant nobody asked for: the store sends no true event of this name.
    case 6:
        name = "ServerGrantResult";
        payload = Json::object();
        payload["transactionKey"] = "grant-" + platform::NewRandomId();
        payload["rewardJson"] = Json::parse(R"({"1":1000})");
        break;
    case 7: { // a result that answers nobody's request
        name = "RedeemResult";
        payload = Json::parse(R"({"ok":true,"source":"redeem","authorityMode":"DIRECT_GAMECENTER"})");
        payload["transactionKey"] = "redeem:" + platform::NewRandomId();
        payload["rewardJson"] = Json::parse(R"({"1":1000})");
        break;
    }
    case 8: // a result whose key is not a redemption's
        name = "RedeemResult";
        payload = Json::parse(R"({"ok":true,"source":"redeem","authorityMode":"DIRECT_GAMECENTER"})");
        payload["requestId"] = platform::NewRandomId();
        payload["transactionKey"] = "iap:" + platform::NewRandomId();
        payload["rewardJson"] = Json::parse(R"({"1":1000})");
        break;
    default: // a status for an id the game never made
        name = "PurchaseCanceled";
        payload = PurchaseEvent(platform::NewRandomId(), "coins_500");
        break;
    }
    const std::string text = platform::WriteCompact(payload);
    // Case 7 alone leaves out requestId. The set lets each distinct text count once as
    // unattributed, while the forge count below goes up for every event sent here.
    if (name == "RedeemResult" && !payload.contains("requestId") && unattributedSent.insert(text).second) {
        ++counts.unattributed;
    }
    ++counts.forge;
    io.emit(name, text);
}

} // namespace tarvo
