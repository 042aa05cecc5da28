// Creating, reading (with the upgrade of older documents), writing and judging whole profile
// documents.

#include <regex>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "ProfileTestSupport.h"
#include "profile/PlayerProfile.h"

namespace TarvoIntegration {
namespace {

using platform::Json;
using testing::Fixture;
using testing::FixtureText;
using testing::Format;
using testing::kFixtureOwner;
using testing::Raised;
using testing::RaisedBy;

// Lists member names in the order the document yields them and ignores the values. Comparing the
// result with a vector therefore checks the order of the members as well as their presence.
std::vector<std::string> Names(const Json& object)
{
    std::vector<std::string> names;
    for (const auto& [name, value] : object.items()) {
        names.push_back(name);
    }
    return names;
}

// The expected text is the whole encoding, so this fails on a changed default, a renamed or moved
// member, or an added space. Changing the default document means changing this literal as well.
TEST(PlayerProfileCreate, WritesTheDefaultDocumentInOrder)
{
    const Json profile = PlayerProfile::Create("owner-1");
    EXPECT_EQ(PlayerProfile::Encode(profile),
        R"({"schemaVersion":3,"ownerId":"owner-1","revision":0,"hasProgress":false,"legacyMigrated":false,)"
        R"("integers":{"FirstOpen":1,"Level":1,"Coin":100,"Star":0,"Heart":5,"Hint":1,"Shuffle":1,"Freeze":1,)"
        R"("Spin":0,"VictoryReward":0,"XPRank":0,"MaxLives":5,"Lives":5,"InfiniteLivesMinutes":0},)"
        R"("timestamps":{"LivesRecoveryTime":"0","InfiniteLivesStartTime":"0"},"pendingRewards":{},)"
        R"("purchaseIntents":{},"appliedTransactions":[],"purchaseReceipts":{},"redeemReceipts":{}})");
    // Ties IntegerKeys to the document: the integers object must hold exactly those keys, in the
    // order of the array. A key added to only one of them, or put in a different place, fails
    // here.
    EXPECT_EQ(Names(profile["integers"]),
        std::vector<std::string>(PlayerProfile::IntegerKeys.begin(), PlayerProfile::IntegerKeys.end()));
}

TEST(PlayerProfileCreate, TakesTheLongestOwnerId)
{
    // 1024 characters is the upper limit, and the next test refuses 1025. The round trip shows
    // that Create, Encode and Parse all take an owner of that length.
    const std::string owner(1024, 'o');
    const Json profile = PlayerProfile::Create(owner);
    EXPECT_TRUE(platform::DeepEqual(PlayerProfile::Parse(PlayerProfile::Encode(profile), owner), profile));
}

TEST(PlayerProfileCreate, RefusesAnInvalidOwner)
{
    // One value for each way to fail: empty, white space in front, white space behind, and 1025
    // characters, one more than the limit.
    for (const std::string& owner :
        std::vector<std::string>{"", " owner", "owner\t", std::string(1025, 'o')}) {
        EXPECT_EQ(RaisedBy([&] { static_cast<void>(PlayerProfile::Create(owner)); }),
            Format("Invalid identifier."));
    }
}

TEST(PlayerProfileParse, ReadsACurrentDocumentAsWritten)
{
    const std::string text = FixtureText("v3_with_receipts.json");
    const Json profile = PlayerProfile::Parse(text, kFixtureOwner);
    // A document that is already at version 3 must come through Parse with no value changed or
    // filled in.
    EXPECT_TRUE(platform::DeepEqual(profile, Fixture("v3_with_receipts.json")));
    // Encoding and reading back is the identity on the compact text.
    const std::string encoded = PlayerProfile::Encode(profile);
    EXPECT_EQ(PlayerProfile::Encode(PlayerProfile::Parse(encoded, kFixtureOwner)), encoded);
}

TEST(PlayerProfileParse, UpgradesVersionOneWithAnIntent)
{
    // Going from version 1 to 3 changes both levels of the document: the root ends up with empty
    // receipt objects and each intent gets three more members. The checks below take these in
    // turn, along with values that must survive.
    const Json profile = PlayerProfile::Parse(FixtureText("v1_with_intent.json"), kFixtureOwner);
    EXPECT_EQ(profile["schemaVersion"], 3);
    EXPECT_EQ(profile["revision"], 9);
    EXPECT_EQ(profile["legacyMigrated"], true);
    // Both receipt objects are expected as the last root members, matching the order in which
    // Create writes a new document.
    EXPECT_EQ(Names(profile),
        (std::vector<std::string>{"schemaVersion", "ownerId", "revision", "hasProgress", "legacyMigrated",
            "integers", "timestamps", "pendingRewards", "purchaseIntents", "appliedTransactions",
            "purchaseReceipts", "redeemReceipts"}));
    EXPECT_EQ(profile["purchaseReceipts"], Json::object());
    EXPECT_EQ(profile["redeemReceipts"], Json::object());
    const Json& intent = profile["purchaseIntents"]["c1d2"];
    // The three members filled in by the upgrade follow the four the intent had before. The owner
    // comes from the profile, the state becomes RECORDED and the transaction key is left empty,
    // while the rewards stay as they were.
    EXPECT_EQ(Names(intent),
        (std::vector<std::string>{"productId", "catalogRevision", "createdAtUtcTicks", "rewards", "ownerId",
            "state", "transactionKey"}));
    EXPECT_EQ(intent["ownerId"], kFixtureOwner);
    EXPECT_EQ(intent["state"], "RECORDED");
    EXPECT_EQ(intent["transactionKey"], "");
    EXPECT_EQ(intent["rewards"], Json::parse(R"({"1":500})"));
}

TEST(PlayerProfileParse, UpgradesVersionTwo)
{
    const Json original = Fixture("v2_profile.json");
    const Json profile = PlayerProfile::Parse(FixtureText("v2_profile.json"), kFixtureOwner);
    EXPECT_EQ(profile["schemaVersion"], 3);
    EXPECT_EQ(profile["redeemReceipts"], Json::object());
    // The expectation is the original with just two edits, the version number and an empty
    // redeemReceipts. If the upgrade touched anything else, the comparison would fail.
    Json expected = original;
    expected["schemaVersion"] = 3;
    expected["redeemReceipts"] = Json::object();
    EXPECT_TRUE(platform::DeepEqual(profile, expected));
}

TEST(PlayerProfileParse, RefusesBrokenTexts)
{
    struct Case {
        const char* fixture;
        const char* owner;
        Raised raised;
    };
    // The rows pair a fixture with the owner asking for it. A valid but different owner raises
    // another kind of error than a malformed document does. The last row, with its trailing space,
    // gets the identifier error and not the account mismatch, so the requested owner is checked
    // before it is compared with the document.
    const std::vector<Case> cases{
        {"broken_two_objects.json", kFixtureOwner, Format("Trailing JSON content.")},
        {"broken_v2_with_redeem_receipts.json", kFixtureOwner,
            Format("Incomplete or unknown profile fields.")},
        {"broken_granted_without_receipt.json", kFixtureOwner, Format("Missing granted purchase receipt.")},
        {"v3_with_receipts.json", "player-8", {"InvalidOperationError", "Profile account mismatch."}},
        {"v1_with_intent.json", "player-8", {"InvalidOperationError", "Profile account mismatch."}},
        {"v3_with_receipts.json", "player-7 ", Format("Invalid identifier.")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.fixture);
        EXPECT_EQ(RaisedBy([&] { static_cast<void>(PlayerProfile::Parse(FixtureText(c.fixture), c.owner)); }),
            c.raised);
    }
    // For errors from the JSON reader only the kind is compared, so the wording of its message is
    // free to change. A repeated member name counts as a syntax error and does not let one value
    // win.
    const auto repeated = RaisedBy([] {
        static_cast<void>(PlayerProfile::Parse(FixtureText("broken_repeated_member.json"), kFixtureOwner));
    });
    ASSERT_TRUE(repeated.has_value());
    EXPECT_EQ(repeated->kind, "JsonSyntaxError");
    EXPECT_EQ(RaisedBy([] { static_cast<void>(PlayerProfile::Parse("", kFixtureOwner)); })->kind,
        "JsonSyntaxError");
}

TEST(PlayerProfileParse, ChecksAnOldDocumentUnderItsOwnVersionFirst)
{
    // A version-1 intent must not carry the members that version 2 adds; the upgrade would
    // otherwise overwrite them.
    Json v1 = Fixture("v1_with_intent.json");
    v1["purchaseIntents"]["c1d2"]["state"] = "GRANTED";
    // WriteCompact is used in place of Encode because Encode validates what it writes, and the
    // altered document has to reach Parse.
    EXPECT_EQ(
        RaisedBy([&] { static_cast<void>(PlayerProfile::Parse(platform::WriteCompact(v1), kFixtureOwner)); }),
        Format("Incomplete or unknown profile fields."));
    // A version-1 document with an "iap:" key cannot be upgraded into a consistent ledger.
    v1 = Fixture("v1_with_intent.json");
    // This document passes the version 1 field check, so the refusal comes from a later rule: an
    // "iap:" key needs a purchase receipt, and the upgrade leaves purchaseReceipts empty.
    v1["appliedTransactions"].push_back("iap:T-9");
    EXPECT_EQ(
        RaisedBy([&] { static_cast<void>(PlayerProfile::Parse(platform::WriteCompact(v1), kFixtureOwner)); }),
        Format("Payment ledger lacks its receipt."));
}

TEST(PlayerProfileEncode, ValidatesAgainstItsOwnOwner)
{
    Json profile = PlayerProfile::Create("owner-1");
    // The default MaxLives is 5, so 6 lives is one too many.
    profile["integers"]["Lives"] = 6;
    EXPECT_EQ(RaisedBy([&] { static_cast<void>(PlayerProfile::Encode(profile)); }),
        Format("Invalid progress or lives."));
    profile = PlayerProfile::Create("owner-1");
    // Encode takes no owner argument and reads it from the document. Without that member it fails
    // as a missing string, before any text is produced.
    profile.erase("ownerId");
    EXPECT_EQ(
        RaisedBy([&] { static_cast<void>(PlayerProfile::Encode(profile)); }), Format("String required."));
}

TEST(PlayerProfileEncode, EscapesStringsAsStandardJson)
{
    // In memory the owner is o, a quote, w, a backslash, the letter n, an accented letter of two
    // bytes, and r. The backslash and n are two separate characters; a real line feed would be
    // refused as an identifier.
    Json profile = PlayerProfile::Create("o\"w\\n\xc3\xa9r");
    const std::string text = PlayerProfile::Encode(profile);
    // The quote and the backslash are escaped, while the accented letter stays as its two UTF-8
    // bytes. Those bytes stand in an ordinary literal because a raw literal would not interpret
    // the hex escapes.
    EXPECT_NE(text.find(R"("ownerId":"o\"w\\n)"
                        "\xc3\xa9"
                        R"(r")"),
        std::string::npos);
    EXPECT_TRUE(platform::DeepEqual(PlayerProfile::Parse(text, "o\"w\\n\xc3\xa9r"), profile));
}

TEST(PlayerProfileHasPersistableData, TellsProgressFromAnEmptyProfile)
{
    const auto encoded = [](const Json& profile) { return PlayerProfile::Encode(profile); };
    Json fresh = PlayerProfile::Create("owner-1");
    Json progressed = fresh;
    progressed["hasProgress"] = true;
    Json withIntent = fresh;
    withIntent["purchaseIntents"]["abc"] = Json::parse(R"({"productId":"p","catalogRevision":1,
        "ownerId":"owner-1","state":"RECORDED","transactionKey":"","createdAtUtcTicks":"0","rewards":{"1":5}})");
    // Leaves redemption as the sole reason to keep the profile: progress is off, and intents and
    // purchase receipts are emptied. The applied list is replaced too, since any "iap:" key left
    // in it would lack its receipt and Encode would refuse the document.
    Json withRedemption = Fixture("v3_with_receipts.json");
    withRedemption["hasProgress"] = false;
    withRedemption["purchaseIntents"] = Json::object();
    withRedemption["purchaseReceipts"] = Json::object();
    withRedemption["appliedTransactions"] = Json::parse(R"(["redeem:WELCOME-1"])");

    EXPECT_FALSE(PlayerProfile::HasPersistableData("{}"));
    // Spaces inside and around the braces make no difference, so emptiness is judged on the parsed
    // object and not on the text.
    EXPECT_FALSE(PlayerProfile::HasPersistableData(" { } "));
    EXPECT_FALSE(PlayerProfile::HasPersistableData(encoded(fresh)));
    EXPECT_TRUE(PlayerProfile::HasPersistableData(encoded(progressed)));
    EXPECT_TRUE(PlayerProfile::HasPersistableData(encoded(withIntent)));
    EXPECT_TRUE(PlayerProfile::HasPersistableData(encoded(withRedemption)));
    EXPECT_TRUE(PlayerProfile::HasPersistableData(FixtureText("v1_with_intent.json")));

    // Any object that is not empty must be a whole valid profile. A set hasProgress flag alone
    // does not yield true; the call raises an error.
    EXPECT_EQ(
        RaisedBy([] { static_cast<void>(PlayerProfile::HasPersistableData(R"({"hasProgress":true})")); }),
        Format("String required."));
    EXPECT_EQ(RaisedBy([] { static_cast<void>(PlayerProfile::HasPersistableData("{}{}")); }),
        Format("Trailing JSON content."));
}

TEST(PlayerProfileIsIntegerKey, MatchesTheFixedKeysAndTheCollectiblePattern)
{
    // The published pattern serves as the reference for IsIntegerKey. Because regex_match must
    // cover the whole key, extra characters before or after a valid name make it fail.
    const std::regex pattern{std::string(PlayerProfile::DynamicKey)};
    // Mostly near misses around the accepted shapes: a missing or doubled separator, a missing
    // index, a sign, wrong case, extra text at either end, and a digit outside ASCII.
    const std::vector<std::string> keys{"FirstOpen", "Level", "InfiniteLivesMinutes", "Stamp0_7",
        "Stamp12_345", "StampState3", "StampProgress3", "IsStampClaim1", "GotReward2", "Stamp0", "Stamp_1",
        "Stamp1_", "Stamp1__2", "Stamp1_2x", "StampState", "StampState-1", "StampState+1", "stampstate1",
        "GotReward", "GotReward1a", " GotReward1", "Coins", "coin", "StampProgress\xd9\xa3", "Stamp1_2_3",
        "IsStampClaim01", "XStampState1", ""};
    for (const std::string& key : keys) {
        SCOPED_TRACE(key);
        bool fixed = false;
        for (const std::string_view name : PlayerProfile::IntegerKeys) {
            fixed = fixed || name == key;
        }
        EXPECT_EQ(PlayerProfile::IsIntegerKey(key), fixed || std::regex_match(key, pattern));
    }
    // The loop only shows that IsIntegerKey and DynamicKey agree, and would still pass if both
    // changed in the same way. These two lines fix actual answers: Stamp needs two numbers joined
    // by an underscore.
    EXPECT_TRUE(PlayerProfile::IsIntegerKey("Stamp0_7"));
    EXPECT_FALSE(PlayerProfile::IsIntegerKey("Stamp0"));
}

} // namespace
} // namespace TarvoIntegration
