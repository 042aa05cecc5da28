/*
 * Builds, checks, upgrades and writes the JSON document that holds one account's progress, rewards
 * and purchases. Validate is the centre: Parse runs it on what was read and again after an
 * upgrade, while Encode and HasPersistableData run it before they write or answer. It walks the
 * document from its outer shape to its sections, then to the links between them. The index of
 * purchase intents and the set of applied keys are built along the way and handed to the later
 * receipt checks, so the sections must keep their order. The first broken rule raises, and no
 * state is kept between calls.
 */
#include "profile/PlayerProfile.h"

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <limits>
#include <optional>
#include <utility>
#include <vector>

#include "platform/Errors.h"
#include "platform/Text.h"
#include "profile/ProfileTypes.h"
#include "profile/RedeemLedger.h"
#include "profile/StoreCatalog.h"
#include "profile/TransactionKeySet.h"

namespace TarvoIntegration {

namespace {

using platform::Json;

// Marked as never returning, so a function such as RewardField can end in a refusal without a
// return value, and code after a null check can use the pointer.
[[noreturn]] void Refuse(const char* message)
{
    throw platform::FormatError(message);
}

// The argument must already be known to be an object; callers check that first, mostly through
// PlayerProfile::Object.
const Json::object_t& MembersOf(const Json& object)
{
    return object.get_ref<const Json::object_t&>();
}

// The tick count of 9999-12-31 23:59:59.9999999, the last clock reading a profile can hold.
constexpr std::int64_t kLastTick = 3155378975999999999;
constexpr std::size_t kMaxIdentityUnits = 1024;
constexpr std::int64_t kMaxCounter = std::numeric_limits<std::int32_t>::max();

// The order carries meaning: Validate takes the first 10 names for version 1, 11 for version 2 and
// all 12 for version 3. A member added by a later version belongs at the end, or the older
// versions would be checked against the wrong names.
constexpr std::array<std::string_view, 12> kTopLevelMembers{"schemaVersion", "ownerId", "revision",
    "hasProgress", "legacyMigrated", "integers", "timestamps", "pendingRewards", "purchaseIntents",
    "appliedTransactions", "purchaseReceipts", "redeemReceipts"};

constexpr std::array<std::string_view, 4> kVersion1IntentMembers{
    "productId", "catalogRevision", "createdAtUtcTicks", "rewards"};
// The first four names are those of version 1; the last three are what Parse adds to each intent
// when it upgrades.
constexpr std::array<std::string_view, 7> kIntentMembers{
    "productId", "catalogRevision", "createdAtUtcTicks", "rewards", "ownerId", "state", "transactionKey"};
constexpr std::array<std::string_view, 6> kPurchaseStates{
    "RECORDED", "STARTED", "PENDING", "CANCELED", "FAILED", "GRANTED"};

constexpr std::string_view kGranted = "GRANTED";
// An applied key with this prefix is a payment: the rest of the key must name a purchase receipt.
constexpr std::string_view kPaymentPrefix = "iap:";

// Index of a fixed counter in IntegerKeys.
std::optional<std::size_t> FixedKeyIndex(std::string_view key) noexcept
{
    for (std::size_t i = 0; i < PlayerProfile::IntegerKeys.size(); ++i) {
        if (PlayerProfile::IntegerKeys[i] == key) {
            return i;
        }
    }
    return std::nullopt;
}

// Every byte lies in 0x20 to 0x7E. Eight bytes at a time: a byte of 0x80 or above shows in its
// top bit; one below 0x20 (when none is that high) sets the top bit of its byte minus 0x20; 0x7F
// is the one byte of 0x7F ^ 0x7F = 0. A borrow between bytes only ever marks a byte above one
// that is outside already, so the answer is exact.
bool IsPrintableAscii(std::string_view text) noexcept
{
    constexpr std::uint64_t kOnes = 0x0101010101010101ULL;
    constexpr std::uint64_t kTops = 0x8080808080808080ULL;
    std::uint64_t outside = 0;
    std::size_t at = 0;
    for (; at + 8 <= text.size(); at += 8) {
        std::uint64_t block = 0;
        // Copying the bytes avoids any alignment demand on the text. Byte order does not matter,
        // since each byte gets the same test and only a yes or no for the whole block is kept.
        std::memcpy(&block, text.data() + at, 8);
        const std::uint64_t del = block ^ (kOnes * 0x7F);
        // For example, 0x1F - 0x20 wraps to 0xFF and sets the top bit, while 0x41 - 0x20 = 0x21
        // leaves it clear. For 0x7F, the XOR gives 0 and 0 - 1 wraps to 0xFF, which marks it too.
        outside |= block | ((block - kOnes * 0x20) & ~block) | ((del - kOnes) & ~del);
    }
    unsigned rest = 0;
    // Takes the up to seven bytes left over: a text of 19 bytes goes through two blocks above and
    // three rounds here.
    for (; at < text.size(); ++at) {
        const auto byte = static_cast<unsigned char>(text[at]);
        rest |= static_cast<unsigned>(byte < 0x20) | static_cast<unsigned>(byte > 0x7E);
    }
    return (outside & kTops) == 0 && rest == 0;
}

enum class Collectible { None, StampItem, StampState, StampProgress, IsStampClaim, GotReward };

// Consumes one or more ASCII digits at the front of text.
bool EatDigits(std::string_view& text) noexcept
{
    std::size_t count = 0;
    while (count < text.size() && text[count] >= '0' && text[count] <= '9') {
        ++count;
    }
    text.remove_prefix(count);
    return count > 0;
}

// The whole key must match: "StampState12" passes for the prefix "StampState", but "StampState"
// and "StampState1a" do not. The key is a view passed by value, so trimming it leaves the caller's
// view alone.
bool IsPrefixThenDigits(std::string_view key, std::string_view prefix) noexcept
{
    if (!key.starts_with(prefix)) {
        return false;
    }
    key.remove_prefix(prefix.size());
    return EatDigits(key) && key.empty();
}

// The family of a key matching DynamicKey, or None.
Collectible CollectibleFamily(std::string_view key) noexcept
{
    if (IsPrefixThenDigits(key, "StampState")) {
        return Collectible::StampState;
    }
    if (IsPrefixThenDigits(key, "StampProgress")) {
        return Collectible::StampProgress;
    }
    if (IsPrefixThenDigits(key, "IsStampClaim")) {
        return Collectible::IsStampClaim;
    }
    if (IsPrefixThenDigits(key, "GotReward")) {
        return Collectible::GotReward;
    }
    if (key.starts_with("Stamp")) {
        std::string_view rest = key.substr(5);
        if (EatDigits(rest) && rest.starts_with('_')) {
            rest.remove_prefix(1);
            if (EatDigits(rest) && rest.empty()) {
                return Collectible::StampItem;
            }
        }
    }
    return Collectible::None;
}

// The highest value a family may hold: "StampProgress4" may be 8 but not 9. None yields the
// largest 32-bit value, so the fixed counters, which belong to no family, get no tighter bound
// from this check.
std::int32_t CollectibleLimit(Collectible family) noexcept
{
    switch (family) {
    case Collectible::StampState:
        return 2;
    case Collectible::StampProgress:
        return 8;
    case Collectible::StampItem:
    case Collectible::IsStampClaim:
    case Collectible::GotReward:
        return 1;
    case Collectible::None:
        break;
    }
    return std::numeric_limits<std::int32_t>::max();
}

void ValidateIntegers(const Json& integers)
{
    // One pass to find the fixed counters, so a profile with many collectibles stays linear;
    // they are then checked in table order, as if each were looked up by name.
    std::array<const Json*, PlayerProfile::IntegerKeys.size()> fixed{};
    for (const auto& [name, value] : MembersOf(integers)) {
        if (const auto index = FixedKeyIndex(name)) {
            fixed[*index] = &value;
        }
    }
    // A fixed counter that is absent from the document still has a null slot here, and reading it
    // raises. That is how a missing counter is found, before any unknown name is reported.
    std::array<std::int32_t, PlayerProfile::IntegerKeys.size()> counters{};
    for (std::size_t i = 0; i < fixed.size(); ++i) {
        counters[i] = StoreCatalog::Integer(fixed[i]);
    }

    // The second pass covers every member, refusing names outside both groups and reading the
    // collectibles for the first time.
    for (const auto& [name, value] : MembersOf(integers)) {
        if (!PlayerProfile::IsIntegerKey(name)) {
            Refuse("Unknown profile field.");
        }
        const std::int32_t n = StoreCatalog::Integer(&value);
        if (n > CollectibleLimit(CollectibleFamily(name))) {
            Refuse("Invalid collectible state.");
        }
    }

    // The optional is dereferenced unchecked, so this may only be called with names that stand in
    // IntegerKeys.
    const auto counter = [&counters](std::string_view key) { return counters[*FixedKeyIndex(key)]; };
    // Lives may equal MaxLives, as in a new profile with 5 of 5, but 6 of 5 is refused. FirstOpen
    // has to be exactly 1.
    if (counter("Level") < 1 || counter("FirstOpen") != 1 || counter("MaxLives") < 1
        || counter("Lives") > counter("MaxLives")) {
        Refuse("Invalid progress or lives.");
    }
}

// Purchase intents by client purchase id: the names in a key table, the intents alongside.
struct IntentIndex {
    TransactionKeySet ids;
    std::vector<const Json*> intents;

    [[nodiscard]] const Json* Find(std::string_view id) const noexcept
    {
        const std::size_t index = ids.IndexOf(id);
        return index == TransactionKeySet::npos ? nullptr : intents[index];
    }
};

// Checks every purchase intent; for version 2 and up also indexes them by client purchase id.
void ValidateIntents(const Json& intents, int version, std::string_view ownerId, IntentIndex& index)
{
    // Version 1 has no receipts that would look up an intent, so its index stays empty.
    if (version >= 2) {
        index.ids.Reserve(MembersOf(intents).size());
        index.intents.reserve(MembersOf(intents).size());
    }
    for (const auto& [name, value] : MembersOf(intents)) {
        PlayerProfile::Identity(name);
        const Json& intent = PlayerProfile::Object(&value);
        if (version == 1) {
            PlayerProfile::Fields(intent, kVersion1IntentMembers);
        } else {
            PlayerProfile::Fields(intent, kIntentMembers);
            if (PlayerProfile::Text(PlayerProfile::Member(intent, "ownerId")) != ownerId) {
                Refuse("Purchase owner mismatch.");
            }
            const std::string& state = PlayerProfile::Text(PlayerProfile::Member(intent, "state"));
            const std::string& key = PlayerProfile::Text(PlayerProfile::Member(intent, "transactionKey"));
            bool known = false;
            for (const std::string_view candidate : kPurchaseStates) {
                known = known || candidate == state;
            }
            if (!known) {
                Refuse("Unknown purchase state.");
            }
            // A transaction key and the state GRANTED come only together: a granted intent needs a
            // valid key, and in the other five states the key must be present but empty.
            if (state == kGranted) {
                PlayerProfile::Identity(key);
            } else if (!key.empty()) {
                Refuse("Uncommitted transaction binding.");
            }
            // Both inserts happen in the same step to keep positions equal; IntentIndex::Find
            // relies on it.
            index.ids.Insert(name);
            index.intents.push_back(&intent);
        }
        PlayerProfile::Identity(PlayerProfile::Text(PlayerProfile::Member(intent, "productId")));
        // The value is not used; reading it is what enforces its type and range.
        static_cast<void>(StoreCatalog::Integer(PlayerProfile::Member(intent, "catalogRevision")));
        PlayerProfile::Ticks(PlayerProfile::Member(intent, "createdAtUtcTicks"));
        PlayerProfile::ValidateRewards(PlayerProfile::Object(PlayerProfile::Member(intent, "rewards")));
    }
}

// Checks the ledger of applied keys and returns it as a set, which Validate then uses against the
// pending rewards and the receipts. An empty array is accepted; a missing one, or a key listed
// twice, is not.
TransactionKeySet ValidateApplied(const Json* applied)
{
    if (applied == nullptr || !applied->is_array()) {
        Refuse("Missing transaction ledger.");
    }
    TransactionKeySet keys;
    keys.Reserve(applied->size());
    for (const Json& element : *applied) {
        const std::string& key = PlayerProfile::Text(&element);
        PlayerProfile::Identity(key);
        if (!keys.Insert(key)) {
            Refuse("Duplicate transaction key.");
        }
    }
    return keys;
}

// value is a string token equal to expected.
bool IsText(const Json* value, std::string_view expected)
{
    return value != nullptr && value->is_string() && value->get_ref<const std::string&>() == expected;
}

// The three-way binding of granted purchases: intent "GRANTED" with its key, the receipt under
// that key pointing back at the intent, and "iap:" + key applied.
void ValidatePurchaseReceipts(const Json& receipts, const Json& intents, const IntentIndex& intentIndex,
    const TransactionKeySet& applied, std::string_view ownerId)
{
    TransactionKeySet receiptKeys;
    receiptKeys.Reserve(MembersOf(receipts).size());
    std::string paymentKey;
    for (const auto& [name, value] : MembersOf(receipts)) {
        PlayerProfile::Identity(name);
        const Json& receipt = PlayerProfile::Object(&value);
        PlayerProfile::Fields(receipt, {"clientPurchaseId", "productId", "ownerId", "rewards"});
        const std::string& clientId = PlayerProfile::Text(PlayerProfile::Member(receipt, "clientPurchaseId"));
        PlayerProfile::Identity(clientId);
        // An unknown client purchase id makes Find return null, which Object refuses, so the lines
        // below always have an intent to compare with.
        const Json& intent = PlayerProfile::Object(intentIndex.Find(clientId));
        // One string is refilled on each round, so its storage can be reused instead of building a
        // new key per receipt.
        paymentKey.assign(kPaymentPrefix);
        paymentKey.append(name);
        // The receipt's own ids are compared, not read: one that is not even a text does not
        // match, and is the same broken binding as one that names another owner or product.
        const bool consistent = IsText(PlayerProfile::Member(receipt, "ownerId"), ownerId)
            && IsText(PlayerProfile::Member(receipt, "productId"),
                PlayerProfile::Text(PlayerProfile::Member(intent, "productId")))
            && PlayerProfile::Text(PlayerProfile::Member(intent, "state")) == kGranted
            && PlayerProfile::Text(PlayerProfile::Member(intent, "transactionKey")) == name
            && applied.Contains(paymentKey);
        if (!consistent) {
            Refuse("Inconsistent purchase receipt.");
        }
        PlayerProfile::ValidateRewards(PlayerProfile::Object(PlayerProfile::Member(receipt, "rewards")));
        receiptKeys.Insert(name);
    }

    // Catches a payment recorded without a receipt: "iap:T1" is cut to "T1" and looked up. Applied
    // keys without the prefix are passed over.
    for (const std::string_view key : applied.Keys()) {
        if (key.starts_with(kPaymentPrefix) && !receiptKeys.Contains(key.substr(kPaymentPrefix.size()))) {
            Refuse("Payment ledger lacks its receipt.");
        }
    }

    // The receipts loop cannot notice a granted intent that no receipt points to, so the intents
    // are walked once more.
    for (const auto& [name, intent] : MembersOf(intents)) {
        if (PlayerProfile::Text(PlayerProfile::Member(intent, "state")) == kGranted
            && !receiptKeys.Contains(PlayerProfile::Text(PlayerProfile::Member(intent, "transactionKey")))) {
            Refuse("Missing granted purchase receipt.");
        }
    }
}

} // namespace

// Only the owner id is checked here. The rest is fixed to satisfy Validate, so a change to the
// starting values or to its rules must keep the two in agreement.
Json PlayerProfile::Create(std::string_view ownerId)
{
    Identity(ownerId);

    Json integers = Json::object();
    // Each fixed counter gets a member first, because validation refuses a profile that lacks one;
    // the lines below then raise those that do not start at 0.
    for (const std::string_view key : IntegerKeys) {
        integers[std::string(key)] = 0;
    }
    integers["FirstOpen"] = 1;
    integers["Level"] = 1;
    integers["Coin"] = 100;
    integers["Hint"] = 1;
    integers["Shuffle"] = 1;
    integers["Freeze"] = 1;
    integers["Heart"] = 5;
    integers["MaxLives"] = 5;
    integers["Lives"] = 5;

    Json timestamps = Json::object();
    for (const std::string_view key : TimestampKeys) {
        // Clock values are stored as decimal text, not as numbers, since Ticks accepts only
        // strings.
        timestamps[std::string(key)] = "0";
    }

    Json profile = Json::object();
    profile["schemaVersion"] = SchemaVersion;
    profile["ownerId"] = std::string(ownerId);
    profile["revision"] = 0;
    profile["hasProgress"] = false;
    profile["legacyMigrated"] = false;
    profile["integers"] = std::move(integers);
    profile["timestamps"] = std::move(timestamps);
    profile["pendingRewards"] = Json::object();
    profile["purchaseIntents"] = Json::object();
    profile["appliedTransactions"] = Json::array();
    profile["purchaseReceipts"] = Json::object();
    profile["redeemReceipts"] = Json::object();
    return profile;
}

// The text is validated as the version it was written in, then lifted one version at a time. The
// first check is what lets the upgrade use its sections without testing them again.
Json PlayerProfile::Parse(std::string_view json, std::string_view ownerId)
{
    Json profile = StoreCatalog::ReadObject(json);
    Validate(profile, ownerId);

    const std::int32_t readVersion = StoreCatalog::Integer(Member(profile, "schemaVersion"));
    int version = readVersion;
    // Separate conditions rather than alternatives: a version 1 document goes through both steps,
    // a version 2 document only through the second.
    if (version == 1) {
        profile["schemaVersion"] = 2;
        profile["purchaseReceipts"] = Json::object();
        for (auto& [name, intent] : profile["purchaseIntents"].get_ref<Json::object_t&>()) {
            intent["ownerId"] = std::string(ownerId);
            // No receipts exist yet at this point, so an upgraded intent cannot be GRANTED; any
            // other state requires the empty transaction key.
            intent["state"] = "RECORDED";
            intent["transactionKey"] = "";
        }
        version = 2;
    }
    if (version == 2) {
        profile["schemaVersion"] = 3;
        profile["redeemReceipts"] = Json::object();
        // Unread today; the next migration step starts from it.
        version = 3; // NOLINT(clang-analyzer-deadcode.DeadStores)
    }
    // A current document was not touched, so the first validation already holds for it.
    if (readVersion != SchemaVersion) {
        // The receipt rules do not apply to older versions, so an upgraded document meets them for
        // the first time here and can still be refused.
        Validate(profile, ownerId);
    }
    return profile;
}

std::string PlayerProfile::Encode(const Json& profile)
{
    // The owner comparison at the top level is met by definition here, but the owner ids inside
    // intents and receipts are still held against it.
    Validate(profile, Text(Member(profile, "ownerId")));
    return platform::WriteCompact(profile);
}

void PlayerProfile::Validate(const Json& profile, std::string_view ownerId)
{
    Identity(ownerId);
    // The version is read before the member names are checked because it decides which names are
    // expected.
    const std::int32_t version = StoreCatalog::Integer(Member(profile, "schemaVersion"));
    if (version < 1 || version > SchemaVersion) {
        Refuse("Unsupported profile version.");
    }
    const std::size_t memberCount = version == 1 ? 10 : version == 2 ? 11 : 12;
    Fields(profile, std::span<const std::string_view>(kTopLevelMembers.data(), memberCount));
    if (Text(Member(profile, "ownerId")) != ownerId) {
        // A different error type from the format errors, so a caller can tell a document of
        // another account from a malformed one.
        throw platform::InvalidOperationError("Profile account mismatch.");
    }
    static_cast<void>(NonNegativeLong(Member(profile, "revision")));
    Boolean(Member(profile, "hasProgress"));
    Boolean(Member(profile, "legacyMigrated"));

    ValidateIntegers(Object(Member(profile, "integers")));

    const Json& timestamps = Object(Member(profile, "timestamps"));
    Fields(timestamps, TimestampKeys);
    for (const auto& [name, value] : MembersOf(timestamps)) {
        Ticks(&value);
    }

    const Json& pending = Object(Member(profile, "pendingRewards"));
    for (const auto& [name, value] : MembersOf(pending)) {
        Identity(name);
        const Json& entry = Object(&value);
        Fields(entry, {"rewards"});
        ValidateRewards(Object(Member(entry, "rewards")));
    }

    const Json& intents = Object(Member(profile, "purchaseIntents"));
    IntentIndex intentIndex;
    ValidateIntents(intents, version, ownerId, intentIndex);

    const TransactionKeySet applied = ValidateApplied(Member(profile, "appliedTransactions"));

    // A key in both places would let a reward already granted be claimed again, so an applied
    // reward must have left the pending section.
    for (const auto& [name, value] : MembersOf(pending)) {
        if (applied.Contains(name)) {
            Refuse("Reward is both pending and applied.");
        }
    }

    // The receipt sections are tied to the version because older documents do not have them, and
    // asking Object for an absent one would raise.
    if (version >= 2) {
        ValidatePurchaseReceipts(
            Object(Member(profile, "purchaseReceipts")), intents, intentIndex, applied, ownerId);
    }
    if (version == 3) {
        RedeemLedger::ValidateReceipts(profile, ownerId, applied);
    }
}

// Callers may pass any token, so the type is tested before the members are walked. RewardField is
// called only for its refusal of unknown ids. The integer reader admits nothing below 0, so ruling
// out 0 leaves counts from 1 upward.
void PlayerProfile::ValidateRewards(const Json& rewards)
{
    if (!rewards.is_object()) {
        Refuse("Object required.");
    }
    if (rewards.empty()) {
        Refuse("Empty reward.");
    }
    for (const auto& [name, value] : MembersOf(rewards)) {
        static_cast<void>(RewardField(name));
        if (StoreCatalog::Integer(&value) == 0) {
            Refuse("Non-positive reward.");
        }
    }
}

// Ids are compared as text, so "01" is not "1". Each id has a counter of its own, and Grant
// reserves room for exactly these four; a fifth id needs a larger array there.
std::string_view PlayerProfile::RewardField(std::string_view id)
{
    if (id == "1") {
        return "Coin";
    }
    if (id == "101") {
        return "Hint";
    }
    if (id == "102") {
        return "Shuffle";
    }
    if (id == "103") {
        return "Freeze";
    }
    Refuse("Unsupported reward item.");
}

// With Coin at 100, a reward of {"1": 50} makes it 150. With Coin at 2147483600 the sum would be
// 2147483650, above 2147483647, and the call raises without touching any counter.
void PlayerProfile::Grant(Json& profile, const Json& rewards)
{
    ValidateRewards(rewards);
    Json& integers = Object(Member(profile, "integers"));

    // Every sum is checked before any counter changes, so an overflow leaves the document as it
    // was. A reward has at most one member per item id, hence per counter.
    std::array<std::pair<Json*, std::int32_t>, 4> updates{};
    std::size_t count = 0;
    for (const auto& [id, value] : MembersOf(rewards)) {
        // The pointer is kept for the second loop. It stays valid because no member is added to or
        // removed from the counters in between.
        Json* counter = Member(integers, RewardField(id));
        // Both values are widened first, so the sum of two 32-bit counters is exact and can be
        // compared with the limit.
        const std::int64_t sum
            = std::int64_t{StoreCatalog::Integer(counter)} + std::int64_t{StoreCatalog::Integer(&value)};
        if (sum > kMaxCounter) {
            throw platform::OverflowError();
        }
        updates[count++] = {counter, static_cast<std::int32_t>(sum)};
    }
    for (std::size_t i = 0; i < count; ++i) {
        *updates[i].first = updates[i].second;
    }
}

bool PlayerProfile::IsIntegerKey(std::string_view key) noexcept
{
    return FixedKeyIndex(key).has_value() || CollectibleFamily(key) != Collectible::None;
}

bool PlayerProfile::HasPersistableData(std::string_view json)
{
    const Json profile = StoreCatalog::ReadObject(json);
    // An empty object is answered before validation, which would refuse it for lacking an owner.
    if (profile.empty()) {
        return false;
    }
    Validate(profile, Text(Member(profile, "ownerId")));
    if (Member(profile, "hasProgress")->get<bool>()) {
        return true;
    }
    if (!Member(profile, "purchaseIntents")->empty()) {
        return true;
    }
    // The text is not upgraded here, so a version 1 or 2 document has no such member and null is
    // an ordinary result. The two members read above exist in every version.
    const Json* redeemed = Member(profile, "redeemReceipts");
    return redeemed != nullptr && redeemed->is_object() && !redeemed->empty();
}

const Json& PlayerProfile::Object(const Json* token)
{
    if (token == nullptr || !token->is_object()) {
        Refuse("Object required.");
    }
    return *token;
}

Json& PlayerProfile::Object(Json* token)
{
    if (token == nullptr || !token->is_object()) {
        Refuse("Object required.");
    }
    return *token;
}

const std::string& PlayerProfile::Text(const Json* token)
{
    if (token == nullptr || !token->is_string()) {
        Refuse("String required.");
    }
    return token->get_ref<const std::string&>();
}

std::int64_t PlayerProfile::NonNegativeLong(const Json* token)
{
    if (token == nullptr || !platform::IsIntegerToken(*token)) {
        Refuse("Integer required.");
    }
    if (token->is_number_unsigned()) {
        // Only values built in code are held unsigned; past 2^63-1 they are not a long at all.
        const auto value = token->get<std::uint64_t>();
        // The limit is tested before the conversion, as 2^63 would otherwise turn into a negative
        // number.
        if (value > static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max())) {
            Refuse("Integer out of range.");
        }
        return static_cast<std::int64_t>(value);
    }
    const auto value = token->get<std::int64_t>();
    if (value < 0) {
        Refuse("Negative value.");
    }
    return value;
}

bool PlayerProfile::Boolean(const Json* token)
{
    if (token == nullptr || !token->is_boolean()) {
        Refuse("Boolean required.");
    }
    return token->get<bool>();
}

// The bound is tested before each digit is added, so the value never overflows. With
// 315537897599999999 read so far, a 9 is accepted and gives exactly kLastTick; from
// 315537897600000000 even a 0 is refused. Signs and spaces fail the digit test.
std::int64_t PlayerProfile::Ticks(const Json* token)
{
    const std::string& text = Text(token);
    if (text.empty()) {
        Refuse("Invalid timestamp.");
    }
    std::int64_t value = 0;
    for (const char c : text) {
        if (c < '0' || c > '9') {
            Refuse("Invalid timestamp.");
        }
        const int digit = c - '0';
        // Leading zeros are digits like any other; only the value is bounded.
        if (value > (kLastTick - digit) / 10) {
            Refuse("Invalid timestamp.");
        }
        value = value * 10 + digit;
    }
    return value;
}

void PlayerProfile::Identity(std::string_view value)
{
    if (value.empty()) {
        Refuse("Invalid identifier.");
    }
    // Printable ASCII (what every key the game makes is) holds no control character, one code
    // unit per byte, and the space as its only white space: the whole rule in one pass over the
    // bytes. Anything else takes the general path below.
    if (value.size() <= kMaxIdentityUnits && value.front() != ' ' && value.back() != ' ') {
        if (IsPrintableAscii(value)) {
            return;
        }
    }
    std::size_t units = 0;
    char32_t first = 0;
    char32_t last = 0;
    bool seenFirst = false;
    for (std::size_t offset = 0; offset < value.size();) {
        char32_t point = 0;
        const auto byte = static_cast<unsigned char>(value[offset]);
        if (byte < 0x80) {
            point = byte;
            ++offset;
        } else {
            const platform::Utf8CodePoint decoded = platform::DecodeUtf8(value, offset);
            if (!decoded.valid) {
                Refuse("Invalid identifier.");
            }
            point = decoded.value;
            offset += decoded.length;
        }
        if (platform::IsControl(point)) {
            Refuse("Invalid identifier.");
        }
        // Code points above 0xFFFF take a surrogate pair in UTF-16: U+1F600 counts as 2, so 512 of
        // them just fit.
        units += point > 0xFFFF ? 2 : 1;
        if (units > kMaxIdentityUnits) {
            Refuse("Invalid identifier.");
        }
        if (!seenFirst) {
            first = point;
            seenFirst = true;
        }
        last = point;
    }
    // Only the two ends are tested, so white space inside an identifier is allowed. Both are set
    // by now, since an empty value was refused at the top.
    if (platform::IsWhiteSpace(first) || platform::IsWhiteSpace(last)) {
        Refuse("Invalid identifier.");
    }
}

// Equal counts plus the presence of each name leave no room for an unknown member. This relies on
// the list naming no field twice.
void PlayerProfile::Fields(const Json& value, std::span<const std::string_view> fields)
{
    if (!value.is_object() || value.size() != fields.size()) {
        Refuse("Incomplete or unknown profile fields.");
    }
    for (const std::string_view field : fields) {
        if (Member(value, field) == nullptr) {
            Refuse("Incomplete or unknown profile fields.");
        }
    }
}

// Lets callers write the names in braces. The span refers to the list's own array, which lives
// until the call ends.
void PlayerProfile::Fields(const Json& value, std::initializer_list<std::string_view> fields)
{
    Fields(value, std::span<const std::string_view>(fields.begin(), fields.size()));
}

const Json* PlayerProfile::Member(const Json& value, std::string_view name) noexcept
{
    if (!value.is_object()) {
        return nullptr;
    }
    for (const auto& [key, member] : MembersOf(value)) {
        if (key == name) {
            return &member;
        }
    }
    return nullptr;
}

Json* PlayerProfile::Member(Json& value, std::string_view name) noexcept
{
    // Without as_const this overload would call itself without end. Casting const away is sound
    // because the caller's value was not const.
    return const_cast<Json*>(Member(std::as_const(value), name));
}

} // namespace TarvoIntegration
