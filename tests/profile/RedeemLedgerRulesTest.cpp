// The redemption result's trust checks and the receipt rules, called on their own.

#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "ProfileTestSupport.h"
#include "profile/RedeemLedger.h"

namespace TarvoIntegration {
namespace {

using platform::Json;
using testing::Fixture;
using testing::Format;
using testing::kFixtureOwner;
using testing::Raised;
using testing::RaisedBy;

// Calls two RedeemLedger checks without a store: ValidateResult, which hands back the transaction
// key of an acceptable result, and ValidateReceipts, which holds a profile document's ledger,
// receipts and owner against each other. The cases start from a good input, damage a copy and
// compare the error that comes out, so they fix which rule reports a problem as well as the
// refusal itself.
Json Result()
{
    return Json::parse(R"({"ok":true,"source":"redeem","authorityMode":"DIRECT_GAMECENTER",
        "transactionKey":"redeem:ABC","rewardJson":"{\"1\":20}","extra":{"kept":true}})");
}

TEST(RedeemLedgerValidateResult, ReturnsTheKeyOfATrustedResult)
{
    // The key comes back whole, with its "redeem:" prefix. The reward is no part of this check, so
    // the result without one passes too.
    EXPECT_EQ(RedeemLedger::ValidateResult(Result()), "redeem:ABC");
    Json bare = Result();
    bare.erase("rewardJson");
    EXPECT_EQ(RedeemLedger::ValidateResult(bare), "redeem:ABC");
}

TEST(RedeemLedgerValidateResult, RefusesUntrustedOrBadlyKeyedResults)
{
    struct Case {
        const char* label;
        const char* member;
        std::optional<Json> value; // nullopt: member removed
        Raised raised;
    };
    // The expected messages show the order of the checks. "ok" passes only as the boolean true,
    // and a missing or wrongly typed one gives the same error as false. A text member that is
    // absent or not text fails the type check before its value is compared. "redeem:ABC " has the
    // right prefix but fails as an identifier, while "iap:ABC" is a proper identifier and fails
    // only on its prefix.
    const std::vector<Case> cases{
        {"ok false", "ok", Json(false), Format("Untrusted redemption result.")},
        {"ok as text", "ok", Json("true"), Format("Untrusted redemption result.")},
        {"ok as number", "ok", Json(1), Format("Untrusted redemption result.")},
        {"ok missing", "ok", std::nullopt, Format("Untrusted redemption result.")},
        {"other source", "source", Json("purchase"), Format("Untrusted redemption result.")},
        {"source in other case", "source", Json("Redeem"), Format("Untrusted redemption result.")},
        {"source missing", "source", std::nullopt, Format("String required.")},
        {"source not text", "source", Json(1), Format("String required.")},
        {"other authority", "authorityMode", Json("SERVER"), Format("Untrusted redemption result.")},
        {"authority missing", "authorityMode", std::nullopt, Format("String required.")},
        {"key missing", "transactionKey", std::nullopt, Format("String required.")},
        {"key blank", "transactionKey", Json(""), Format("Invalid identifier.")},
        {"key with trailing space", "transactionKey", Json("redeem:ABC "), Format("Invalid identifier.")},
        {"key of another family", "transactionKey", Json("iap:ABC"), Format("Invalid redemption key.")},
        {"key prefix in other case", "transactionKey", Json("Redeem:ABC"), Format("Invalid redemption key.")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        Json result = Result();
        if (c.value) {
            result[c.member] = *c.value;
        } else {
            result.erase(c.member);
        }
        // The cast drops the returned key, since only the error matters here.
        EXPECT_EQ(RaisedBy([&] { static_cast<void>(RedeemLedger::ValidateResult(result)); }), c.raised);
    }
    // An untrusted "ok" is reported before a missing source is even looked at.
    Json result = Result();
    result["ok"] = false;
    result.erase("source");
    EXPECT_EQ(RaisedBy([&] { static_cast<void>(RedeemLedger::ValidateResult(result)); }),
        Format("Untrusted redemption result."));
}

TEST(RedeemLedgerValidateReceipts, ChecksOnItsOwnAsInsideTheDocument)
{
    const Json valid = Fixture("v3_with_receipts.json");
    // RaisedBy gives nullopt when nothing was raised, so this shows that the fixture is valid
    // before it gets damaged.
    EXPECT_EQ(RaisedBy([&] { RedeemLedger::ValidateReceipts(valid, kFixtureOwner); }), std::nullopt);

    Json missing = valid;
    // An applied "redeem:" key must have a receipt of its own, so adding the key alone breaks the
    // pair.
    missing["appliedTransactions"].push_back("redeem:GONE");
    EXPECT_EQ(RaisedBy([&] { RedeemLedger::ValidateReceipts(missing, kFixtureOwner); }),
        Format("Redemption receipt missing."));
    // The document is unchanged. Only the expected owner differs from the one its receipts name.
    EXPECT_EQ(RaisedBy([&] { RedeemLedger::ValidateReceipts(valid, "player-8"); }),
        Format("Invalid redemption ownership."));

    Json noLedger = valid;
    noLedger.erase("appliedTransactions");
    EXPECT_EQ(RaisedBy([&] { RedeemLedger::ValidateReceipts(noLedger, kFixtureOwner); }),
        Format("Missing transaction ledger."));
    Json noReceipts = valid;
    // A missing receipts member gets the general object error, unlike the missing ledger above,
    // which has its own message.
    noReceipts.erase("redeemReceipts");
    EXPECT_EQ(RaisedBy([&] { RedeemLedger::ValidateReceipts(noReceipts, kFixtureOwner); }),
        Format("Object required."));
}

} // namespace
} // namespace TarvoIntegration
