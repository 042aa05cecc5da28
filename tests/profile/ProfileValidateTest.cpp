// Every rule of the whole-document check, one broken rule per row, on a valid current document
// that has all the ledger parts (collectibles, a pending reward, a granted and an open purchase,
// a granted and a received redemption).

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "ProfileTestSupport.h"
#include "profile/PlayerProfile.h"

namespace TarvoIntegration {
namespace {

using platform::Json;
using testing::Fixture;
using testing::Format;
using testing::kFixtureOwner;
using testing::Raised;
using testing::RaisedBy;

using Edit = std::function<void(Json&)>;

// Turns a path such as "/integers/Coin" into a JSON pointer. The empty path means the whole
// document, which Erase relies on to remove top-level members. Spaces in a path are part of the
// key, so "/purchaseIntents/ " names an entry whose key is one space.
Json::json_pointer At(const std::string& path)
{
    return Json::json_pointer(path);
}

// Writing through a pointer creates the last member when it does not exist, so the same helper
// overwrites a known field and adds an unknown one such as "/extra". Path and value are captured
// by copy because the edit runs later, inside RunRows, when the arguments are gone.
Edit Set(const std::string& path, Json value)
{
    return [path, value](Json& doc) { doc[At(path)] = value; };
}

// Takes the value as JSON text so that a row can choose the spelling of a number. 1e0 equals 1 but
// must be refused as a non-integer, and that spelling would be lost in a C++ integer. The text is
// parsed once, when the row is built.
Edit SetRaw(const std::string& path, const std::string& literal)
{
    return Set(path, platform::ReadJson(literal).value);
}

// The parent and the member name are separate because a member is removed through the object that
// holds it. A name that is not there removes nothing, so a misspelt row leaves the document valid
// and fails against its expected error.
Edit Erase(const std::string& parentPath, const std::string& name)
{
    return [parentPath, name](Json& doc) { doc[At(parentPath)].erase(name); };
}

// Runs the edits in the order given. It serves to rename a member (erase, then set) and to break
// two rules at once, where the expected error shows which rule is checked first.
Edit Both(Edit first, Edit second)
{
    return [first, second](Json& doc) {
        first(doc);
        second(doc);
    };
}

// Appends at the end, so entries already in the array keep their index. Some ledger rows address
// entries by position and depend on that.
Edit Push(const std::string& path, Json value)
{
    return [path, value](Json& doc) { doc[At(path)].push_back(value); };
}

// These paths point into v3_with_receipts.json and fit only that fixture. The granted purchase is
// spread over this intent, the receipt GPA.1111 and the ledger entry "iap:GPA.1111", so an edit to
// one of the three breaks the binding between them.
const std::string kGrantedIntent = "/purchaseIntents/a1b2c3d4e5f60718293a4b5c6d7e8f90";
const std::string kOpenIntent = "/purchaseIntents/0f0e0d0c0b0a09080706050403020100";
const std::string kReceipt = "/purchaseReceipts/GPA.1111";
// The two redemptions stand for opposite rules: the key of the granted one has to be among the
// applied transactions, the key of the received one must not be there yet.
const std::string kGrantedRedeem = "/redeemReceipts/redeem:WELCOME-1";
const std::string kReceivedRedeem = "/redeemReceipts/redeem:SPRING-2";

// One table line: the edit is applied to a fresh copy of the valid fixture, and the label appears
// in the failure output through SCOPED_TRACE.
struct Row {
    const char* label;
    Edit edit;
    std::optional<Raised> raised; // nullopt: still valid
};

// Loads the fixture again for each row, so edits never add up and a reported error comes from that
// row's edit alone.
void RunRows(const std::vector<Row>& rows)
{
    for (const Row& row : rows) {
        SCOPED_TRACE(row.label);
        Json doc = Fixture("v3_with_receipts.json");
        row.edit(doc);
        // Copied after the edit, so the comparison below shows only what Validate itself did, also
        // when it raised.
        const Json before = doc;
        // RaisedBy catches platform::Error and nothing else. An exception of another type, for
        // instance from using a value of the wrong kind, escapes and fails the test, so the rows
        // with malformed values also prove that kinds are checked before use.
        EXPECT_EQ(RaisedBy([&] { PlayerProfile::Validate(doc, kFixtureOwner); }), row.raised);
        EXPECT_TRUE(platform::DeepEqual(doc, before)) << "validation changed the document";
    }
}

// Three document versions are passed to Validate just as they are stored, so an older version has
// to be acceptable under its own rules. Each fixture has to belong to kFixtureOwner, or the owner
// check would refuse it.
TEST(PlayerProfileValidate, AcceptsTheFixtures)
{
    EXPECT_EQ(RaisedBy([] { PlayerProfile::Validate(Fixture("v3_with_receipts.json"), kFixtureOwner); }),
        std::nullopt);
    EXPECT_EQ(
        RaisedBy([] { PlayerProfile::Validate(Fixture("v2_profile.json"), kFixtureOwner); }), std::nullopt);
    EXPECT_EQ(RaisedBy([] { PlayerProfile::Validate(Fixture("v1_with_intent.json"), kFixtureOwner); }),
        std::nullopt);
}

// The version is read first, since it decides which top-level members are allowed: with version 2
// the member redeemReceipts counts as unknown. That is why a missing schemaVersion gives "Integer
// required." and not the error for incomplete fields. Member names come next, then the owner.
TEST(PlayerProfileValidate, VersionOwnerAndTopLevelMembers)
{
    // The row "fields before owner" breaks two rules and expects the field error. A negative
    // schemaVersion fails the integer range before the list of supported versions is consulted,
    // and a negative revision has a message of its own. The revision may go up to INT64_MAX,
    // unlike the counters, which stop at 2147483647.
    RunRows({
        {"unchanged", [](Json&) {}, std::nullopt},
        {"schemaVersion 0", Set("/schemaVersion", 0), Format("Unsupported profile version.")},
        {"schemaVersion 4", Set("/schemaVersion", 4), Format("Unsupported profile version.")},
        {"schemaVersion -1", Set("/schemaVersion", -1), Format("Integer out of range.")},
        {"schemaVersion 3.0", SetRaw("/schemaVersion", "3.0"), Format("Integer required.")},
        {"schemaVersion text", Set("/schemaVersion", "3"), Format("Integer required.")},
        {"schemaVersion missing", Erase("", "schemaVersion"), Format("Integer required.")},
        {"version 2 with redeemReceipts", Set("/schemaVersion", 2),
            Format("Incomplete or unknown profile fields.")},
        {"unknown top-level member", Set("/extra", 1), Format("Incomplete or unknown profile fields.")},
        {"member missing", Erase("", "legacyMigrated"), Format("Incomplete or unknown profile fields.")},
        {"member renamed", Both(Erase("", "legacyMigrated"), Set("/LegacyMigrated", false)),
            Format("Incomplete or unknown profile fields.")},
        {"other owner", Set("/ownerId", "player-8"),
            Raised{"InvalidOperationError", "Profile account mismatch."}},
        {"owner in other case", Set("/ownerId", "Player-7"),
            Raised{"InvalidOperationError", "Profile account mismatch."}},
        {"owner not a string", Set("/ownerId", 7), Format("String required.")},
        {"fields before owner", Both(Set("/ownerId", "player-8"), Set("/extra", 1)),
            Format("Incomplete or unknown profile fields.")},
        {"revision -1", Set("/revision", -1), Format("Negative value.")},
        {"revision max", Set("/revision", INT64_MAX), std::nullopt},
        {"revision decimal", SetRaw("/revision", "1e0"), Format("Integer required.")},
        {"hasProgress as text", Set("/hasProgress", "true"), Format("Boolean required.")},
        {"legacyMigrated null", Set("/legacyMigrated", nullptr), Format("Boolean required.")},
    });
    const Json doc = Fixture("v3_with_receipts.json");
    // The document is valid here, so the fault can only be the owner argument. Its trailing tab
    // makes it an invalid identifier, which is reported instead of an account mismatch.
    EXPECT_EQ(RaisedBy([&] { PlayerProfile::Validate(doc, "player-7\t"); }), Format("Invalid identifier."));
    // An array fails at the version check, with the same error as an object that lacks
    // schemaVersion.
    EXPECT_EQ(
        RaisedBy([] { PlayerProfile::Validate(Json::array(), kFixtureOwner); }), Format("Integer required."));
}

// Counters are checked in three stages: the fixed keys, then the remaining members, which have to
// be known collectible names, and last the rules that relate lives and progress. The two rows at
// the end each break two stages and expect the error of the earlier one.
TEST(PlayerProfileValidate, Counters)
{
    // Collectible values have a limit that depends on the name: StampProgress3 may reach 8,
    // StampState3 may reach 2 and Stamp0_7 may reach 1, each refused one step higher. Stamp0
    // without a suffix is not a known name. The row "MaxLives 0" also sets Lives to 0; otherwise
    // Lives above MaxLives would explain the error and the row would prove nothing about MaxLives.
    RunRows({
        {"integers not an object", Set("/integers", Json::array()), Format("Object required.")},
        {"Coin 1.0", SetRaw("/integers/Coin", "1.0"), Format("Integer required.")},
        {"Coin 1e0", SetRaw("/integers/Coin", "1e0"), Format("Integer required.")},
        {"Coin -1", Set("/integers/Coin", -1), Format("Integer out of range.")},
        {"Coin 2147483648", Set("/integers/Coin", 2147483648LL), Format("Integer out of range.")},
        {"Coin 2147483647", Set("/integers/Coin", 2147483647), std::nullopt},
        {"fixed key missing", Erase("/integers", "Heart"), Format("Integer required.")},
        {"fixed keys in any order",
            [](Json& doc) {
                // The value is copied before the erase destroys it. Json keeps insertion order, so
                // putting Heart back places it last, which gives the same counters in a different
                // order.
                const Json heart = doc["integers"]["Heart"];
                doc["integers"].erase("Heart");
                doc["integers"]["Heart"] = heart;
            },
            std::nullopt},
        {"Stamp0 unknown", Set("/integers/Stamp0", 0), Format("Unknown profile field.")},
        {"lower-case key", Set("/integers/coin", 0), Format("Unknown profile field.")},
        {"StampProgress3 8", Set("/integers/StampProgress3", 8), std::nullopt},
        {"StampProgress3 9", Set("/integers/StampProgress3", 9), Format("Invalid collectible state.")},
        {"StampState3 2", Set("/integers/StampState3", 2), std::nullopt},
        {"StampState3 3", Set("/integers/StampState3", 3), Format("Invalid collectible state.")},
        {"GotReward2 2", Set("/integers/GotReward2", 2), Format("Invalid collectible state.")},
        {"IsStampClaim5 2", Set("/integers/IsStampClaim5", 2), Format("Invalid collectible state.")},
        {"Stamp0_7 1", Set("/integers/Stamp0_7", 1), std::nullopt},
        {"Stamp0_7 2", Set("/integers/Stamp0_7", 2), Format("Invalid collectible state.")},
        {"collectible -1", Set("/integers/Stamp0_7", -1), Format("Integer out of range.")},
        {"collectible 1.0", SetRaw("/integers/GotReward1", "1.0"), Format("Integer required.")},
        {"Lives 6 of 5", Set("/integers/Lives", 6), Format("Invalid progress or lives.")},
        {"Lives 5 of 5", Set("/integers/Lives", 5), std::nullopt},
        {"Level 0", Set("/integers/Level", 0), Format("Invalid progress or lives.")},
        {"FirstOpen 0", Set("/integers/FirstOpen", 0), Format("Invalid progress or lives.")},
        {"FirstOpen 2", Set("/integers/FirstOpen", 2), Format("Invalid progress or lives.")},
        {"MaxLives 0", Both(Set("/integers/MaxLives", 0), Set("/integers/Lives", 0)),
            Format("Invalid progress or lives.")},
        {"unknown key before lives", Both(Set("/integers/Lives", 6), Set("/integers/Stamp0", 0)),
            Format("Unknown profile field.")},
        {"fixed keys before members", Both(Set("/integers/Stamp0", 0), Erase("/integers", "Heart")),
            Format("Integer required.")},
    });
}

// Both names have to be present and no others, and each value is text made of digits. A number
// token is refused for its kind ("String required."), while bad text gives "Invalid timestamp.".
TEST(PlayerProfileValidate, Timestamps)
{
    // The largest accepted value is 3155378975999999999, and one more is refused. Both fit in a
    // signed 64-bit integer, so the refusal comes from the timestamp limit and not from an
    // overflow while reading the digits.
    RunRows({
        {"timestamps not an object", Set("/timestamps", "0"), Format("Object required.")},
        {"timestamp missing", Erase("/timestamps", "InfiniteLivesStartTime"),
            Format("Incomplete or unknown profile fields.")},
        {"extra timestamp", Set("/timestamps/Other", "0"), Format("Incomplete or unknown profile fields.")},
        {"last tick", Set("/timestamps/LivesRecoveryTime", "3155378975999999999"), std::nullopt},
        {"past last tick", Set("/timestamps/LivesRecoveryTime", "3155378976000000000"),
            Format("Invalid timestamp.")},
        {"empty", Set("/timestamps/InfiniteLivesStartTime", ""), Format("Invalid timestamp.")},
        {"signed", Set("/timestamps/InfiniteLivesStartTime", "+5"), Format("Invalid timestamp.")},
        {"leading space", Set("/timestamps/InfiniteLivesStartTime", " 5"), Format("Invalid timestamp.")},
        {"decimal text", Set("/timestamps/InfiniteLivesStartTime", "5.0"), Format("Invalid timestamp.")},
        {"integer token", Set("/timestamps/InfiniteLivesStartTime", 5), Format("String required.")},
    });
}

// A pending reward is filed under its transaction key, and the same key may not also be in the
// applied list, because the reward would then count as both owed and paid. The applied list itself
// may not hold a key twice.
TEST(PlayerProfileValidate, PendingRewardsAndLedger)
{
    // The row "pending key with space" carries a valid reward, so only its key can be at fault.
    // Pending rewards obey the same count and item rules as ValidateRewards, with the same
    // messages. Ledger keys are compared with case: "level:1" is a duplicate of an entry in the
    // fixture, "Level:1" is a new key.
    RunRows({
        {"pending not an object", Set("/pendingRewards", Json::array()), Format("Object required.")},
        {"pending key with space", Set("/pendingRewards/spin:12 ", Json::parse(R"({"rewards":{"1":5}})")),
            Format("Invalid identifier.")},
        {"pending entry not an object", Set("/pendingRewards/spin:12", 5), Format("Object required.")},
        {"pending entry extra member", Set("/pendingRewards/spin:12/note", "x"),
            Format("Incomplete or unknown profile fields.")},
        {"pending empty reward", Set("/pendingRewards/spin:12/rewards", Json::object()),
            Format("Empty reward.")},
        {"pending zero reward", Set("/pendingRewards/spin:12/rewards/1", 0), Format("Non-positive reward.")},
        {"pending unknown item", Set("/pendingRewards/spin:12/rewards/104", 1),
            Format("Unsupported reward item.")},
        {"pending rewards not an object", Set("/pendingRewards/spin:12/rewards", "50"),
            Format("Object required.")},
        {"ledger not an array", Set("/appliedTransactions", Json::object()),
            Format("Missing transaction ledger.")},
        {"ledger element not a string", Push("/appliedTransactions", 5), Format("String required.")},
        {"ledger element blank", Push("/appliedTransactions", " "), Format("Invalid identifier.")},
        {"ledger duplicate", Push("/appliedTransactions", "level:1"), Format("Duplicate transaction key.")},
        {"ledger keys compared exactly", Push("/appliedTransactions", "Level:1"), std::nullopt},
        {"pending and applied", Push("/appliedTransactions", "spin:12"),
            Format("Reward is both pending and applied.")},
    });
}

// The transaction key of an intent depends on its state. A granted intent needs a valid identifier
// there, and an open one must not carry a key at all, so changing only the state or only the key
// makes the document invalid.
TEST(PlayerProfileValidate, PurchaseIntents)
{
    // The blank id is paired with an empty object, which would also fail the member check; the
    // expected error shows that the id is checked first. State names are matched with case, so
    // "pending" is unknown although "PENDING" is accepted.
    RunRows({
        {"intents not an object", Set("/purchaseIntents", Json::array()), Format("Object required.")},
        {"intent id blank", Set("/purchaseIntents/ ", Json::object()), Format("Invalid identifier.")},
        {"intent not an object", Set(kOpenIntent, "x"), Format("Object required.")},
        {"intent member missing", Erase(kOpenIntent, "createdAtUtcTicks"),
            Format("Incomplete or unknown profile fields.")},
        {"intent extra member", Set(kOpenIntent + "/note", 1),
            Format("Incomplete or unknown profile fields.")},
        {"intent of another owner", Set(kOpenIntent + "/ownerId", "player-8"),
            Format("Purchase owner mismatch.")},
        {"intent owner not a string", Set(kOpenIntent + "/ownerId", 1), Format("String required.")},
        {"unknown state", Set(kOpenIntent + "/state", "pending"), Format("Unknown purchase state.")},
        {"state not a string", Set(kOpenIntent + "/state", 1), Format("String required.")},
        {"key not a string", Set(kOpenIntent + "/transactionKey", nullptr), Format("String required.")},
        {"key on an open intent", Set(kOpenIntent + "/transactionKey", "T-2"),
            Format("Uncommitted transaction binding.")},
        {"granted with blank key", Set(kGrantedIntent + "/transactionKey", ""),
            Format("Invalid identifier.")},
        {"every open state",
            [](Json& doc) {
                // RunRows validates once, after the edit, and would therefore see only the last
                // state, FAILED. Validating inside the loop covers the other four. An error raised
                // here is outside RaisedBy, so it leaves RunRows and fails the test.
                for (const char* state : {"RECORDED", "STARTED", "PENDING", "CANCELED", "FAILED"}) {
                    doc[At(kOpenIntent + "/state")] = state;
                    PlayerProfile::Validate(doc, kFixtureOwner);
                }
            },
            std::nullopt},
        {"product id blank", Set(kOpenIntent + "/productId", ""), Format("Invalid identifier.")},
        {"catalog revision negative", Set(kOpenIntent + "/catalogRevision", -1),
            Format("Integer out of range.")},
        {"created at not digits", Set(kOpenIntent + "/createdAtUtcTicks", "now"),
            Format("Invalid timestamp.")},
        {"intent rewards empty", Set(kOpenIntent + "/rewards", Json::object()), Format("Empty reward.")},
        {"intent rewards not an object", Set(kOpenIntent + "/rewards", Json::array()),
            Format("Object required.")},
    });
}

// The links are checked in both directions. A receipt needs an existing intent that is granted and
// agrees on owner, product and key, plus an applied "iap:" entry. In return, an applied "iap:"
// entry needs a receipt, and so does a granted intent.
TEST(PlayerProfileValidate, PurchaseReceipts)
{
    // A receipt whose client id names no intent fails with "Object required.", the error for the
    // absent intent. Owner or product of the wrong kind is reported as an inconsistent receipt,
    // whereas the intent rows expect "String required." for the same mistake in ownerId.
    RunRows({
        {"receipts not an object", Set("/purchaseReceipts", Json::array()), Format("Object required.")},
        {"receipt not an object", Set(kReceipt, 1), Format("Object required.")},
        {"receipt member missing", Erase(kReceipt, "rewards"),
            Format("Incomplete or unknown profile fields.")},
        {"receipt client id blank", Set(kReceipt + "/clientPurchaseId", " "), Format("Invalid identifier.")},
        {"receipt without intent", Set(kReceipt + "/clientPurchaseId", "missing"),
            Format("Object required.")},
        {"receipt of another owner", Set(kReceipt + "/ownerId", "player-8"),
            Format("Inconsistent purchase receipt.")},
        {"receipt of another product", Set(kReceipt + "/productId", "coins_big"),
            Format("Inconsistent purchase receipt.")},
        {"receipt owner not a text", Set(kReceipt + "/ownerId", 5), Format("Inconsistent purchase receipt.")},
        {"receipt product not a text", Set(kReceipt + "/productId", Json::object()),
            Format("Inconsistent purchase receipt.")},
        {"receipt for an open intent",
            Set(kReceipt + "/clientPurchaseId", "0f0e0d0c0b0a09080706050403020100"),
            Format("Inconsistent purchase receipt.")},
        {"receipt key differs from intent",
            [](Json& doc) {
                // The receipt and its ledger entry are renamed together, so these two still agree
                // and the only conflict left is with the intent, which keeps GPA.1111.
                doc["purchaseReceipts"]["GPA.2222"] = doc["purchaseReceipts"]["GPA.1111"];
                doc["purchaseReceipts"].erase("GPA.1111");
                // Position 2 is the entry of GPA.1111 in the fixture, and position 3 belongs to
                // the granted redemption. Inserting ledger entries before them in the fixture
                // would make these rows edit the wrong key.
                doc["appliedTransactions"][2] = "iap:GPA.2222";
            },
            Format("Inconsistent purchase receipt.")},
        {"receipt not applied", [](Json& doc) { doc["appliedTransactions"].erase(2); },
            Format("Inconsistent purchase receipt.")},
        {"receipt rewards empty", Set(kReceipt + "/rewards", Json::object()), Format("Empty reward.")},
        {"applied payment without receipt", Push("/appliedTransactions", "iap:GPA.3333"),
            Format("Payment ledger lacks its receipt.")},
        {"granted intent without receipt",
            [](Json& doc) {
                // State and key have to change together: a granted intent without a key would
                // already fail as an invalid identifier, before the search for its receipt is
                // reached.
                doc[At(kOpenIntent + "/state")] = "GRANTED";
                doc[At(kOpenIntent + "/transactionKey")] = "GPA.4444";
            },
            Format("Missing granted purchase receipt.")},
    });
}

// A granted redemption has rewards and an applied key; a received one has neither. The transaction
// key inside the payload has to equal the key the receipt is stored under, and an applied
// "redeem:" entry needs a receipt.
TEST(PlayerProfileValidate, RedeemReceiptsOfTheCurrentVersion)
{
    // The payload's ok has to be the boolean true, so the text "true" is refused. The session id "
    // x" is not blank, yet its leading space makes it invalid. A state that is not recognised is
    // reported with the pending redemption error, and the match is exact: "received" in lower case
    // fails.
    RunRows({
        {"receipts not an object", Set("/redeemReceipts", Json::array()), Format("Object required.")},
        {"receipt not an object", Set(kGrantedRedeem, "x"), Format("Object required.")},
        {"receipt member missing", Erase(kGrantedRedeem, "codeHash"),
            Format("Incomplete or unknown profile fields.")},
        {"receipt of another owner", Set(kGrantedRedeem + "/ownerId", "player-8"),
            Format("Invalid redemption ownership.")},
        {"payload of another key", Set(kGrantedRedeem + "/payload/transactionKey", "redeem:OTHER"),
            Format("Invalid redemption ownership.")},
        {"payload untrusted", Set(kGrantedRedeem + "/payload/ok", "true"),
            Format("Untrusted redemption result.")},
        {"payload not an object", Set(kGrantedRedeem + "/payload", "{}"), Format("Object required.")},
        {"code hash blank", Set(kGrantedRedeem + "/codeHash", ""), Format("Invalid identifier.")},
        {"session id blank", Set(kGrantedRedeem + "/sessionId", " x"), Format("Invalid identifier.")},
        {"received at invalid", Set(kGrantedRedeem + "/receivedAtUtcTicks", "-1"),
            Format("Invalid timestamp.")},
        {"granted without rewards", Set(kGrantedRedeem + "/rewards", Json::object()),
            Format("Empty reward.")},
        {"granted not applied", [](Json& doc) { doc["appliedTransactions"].erase(3); },
            Format("Redemption ledger missing.")},
        {"received already applied", Push("/appliedTransactions", "redeem:SPRING-2"),
            Format("Invalid pending redemption.")},
        {"received with rewards", Set(kReceivedRedeem + "/rewards", Json::parse(R"({"101":1})")),
            Format("Invalid pending redemption.")},
        {"unknown state", Set(kReceivedRedeem + "/state", "received"), Format("Invalid pending redemption.")},
        {"applied redemption without receipt", Push("/appliedTransactions", "redeem:GONE"),
            Format("Redemption receipt missing.")},
    });
}

// Nothing is timed here; slow lookups would show as a test that takes far too long. With 6000
// applied keys, comparing each pair to find duplicates would already take about 18 million
// comparisons.
TEST(PlayerProfileValidate, IndexesABigLedger)
{
    // A long-lived account: thousands of applied keys and granted purchases, each of which the
    // ledger rules look up in the others.
    constexpr int kCount = 3000;
    std::string applied;
    std::string intents;
    std::string receipts;
    // Each round adds one complete purchase and one plain level key. For i = 0, intent c0 is
    // granted with key T0, receipt T0 points back to c0, and "iap:T0" is applied, so all the links
    // hold.
    for (int i = 0; i < kCount; ++i) {
        const std::string n = std::to_string(i);
        // The separator goes before each element except the first, so the joined text has no
        // trailing comma, which JSON does not allow.
        const char* comma = i == 0 ? "" : ",";
        applied += std::string(comma) + "\"level:" + n + "\",\"iap:T" + n + "\"";
        intents += std::string(comma) + "\"c" + n
            + R"(":{"productId":"p","catalogRevision":1,"ownerId":"owner-1",)"
            + R"("state":"GRANTED","transactionKey":"T)" + n
            + R"(","createdAtUtcTicks":"0","rewards":{"1":5}})";
        receipts += std::string(comma) + "\"T" + n + R"(":{"ownerId":"owner-1","clientPurchaseId":"c)" + n
            + R"(","productId":"p","rewards":{"1":5}})";
    }
    // Built as text: inserting into an ordered object one member at a time is itself quadratic.
    std::string text = platform::WriteCompact(PlayerProfile::Create("owner-1"));
    // If the text searched for is absent, find returns npos and std::string::replace throws
    // std::out_of_range. A change in how an empty profile is written therefore stops the test
    // instead of leaving the ledger empty.
    const auto replace = [&text](const std::string& from, const std::string& to) {
        text.replace(text.find(from), from.size(), to);
    };
    // The search strings contain no spaces because they have to match the compact output exactly.
    // None of the inserted lists contains a later search string, so the calls do not disturb each
    // other.
    replace(R"("purchaseIntents":{})", R"("purchaseIntents":{)" + intents + "}");
    replace(R"("appliedTransactions":[])", R"("appliedTransactions":[)" + applied + "]");
    replace(R"("purchaseReceipts":{})", R"("purchaseReceipts":{)" + receipts + "}");
    const Json valid = platform::ReadJson(text).value;
    // Two keys per round give 6000. A case below removes an entry by position, so going on with
    // another size would make no sense.
    ASSERT_EQ(valid["appliedTransactions"].size(), 2u * kCount);
    // The unedited document has to pass first, otherwise the errors expected below could come from
    // the generated text.
    EXPECT_EQ(RaisedBy([&] { PlayerProfile::Validate(valid, "owner-1"); }), std::nullopt);

    // This is "2999". Most cases aim at the last entries, so a lookup that stopped early or left
    // out the tail would be noticed.
    const std::string last = std::to_string(kCount - 1);
    struct Case {
        const char* label;
        // Unlike Row, the error next to this edit is not optional, since each case breaks a rule.
        Edit edit;
        Raised raised;
    };
    // Applied keys come in pairs, so position 2 * 3000 - 1 = 5999 holds "iap:T2999", the partner
    // of the last receipt. The client id "c3000" is one past the last intent, c2999. Repeating
    // "level:0" at the end puts the two equal keys as far apart as possible.
    const std::vector<Case> cases{
        {"last key repeated", Push("/appliedTransactions", "level:0"), Format("Duplicate transaction key.")},
        {"last receipt's key not applied",
            [](Json& doc) { doc["appliedTransactions"].erase(2 * kCount - 1); },
            Format("Inconsistent purchase receipt.")},
        {"a receipt gone", Erase("/purchaseReceipts", "T" + last),
            Format("Payment ledger lacks its receipt.")},
        {"a receipt points at a missing intent",
            Set("/purchaseReceipts/T" + last + "/clientPurchaseId", "c" + std::to_string(kCount)),
            Format("Object required.")},
        {"pending reward already applied",
            Set("/pendingRewards/level:" + last, Json::parse(R"({"rewards":{"1":1}})")),
            Format("Reward is both pending and applied.")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        // Each case starts from a new copy, so the shared valid document stays intact for the next
        // one.
        Json doc = valid;
        c.edit(doc);
        EXPECT_EQ(RaisedBy([&] { PlayerProfile::Validate(doc, "owner-1"); }), c.raised);
    }
}

} // namespace
} // namespace TarvoIntegration
