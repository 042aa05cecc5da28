// Reading a confirmed purchase from the host's payload, and the client purchase id rule.

#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "ProfileTestSupport.h"
#include "profile/VerifiedPurchase.h"

namespace TarvoIntegration {
namespace {

using platform::Json;
using testing::Format;
using testing::Raised;
using testing::RaisedBy;

// Gives the valid baseline that the cases below spoil one member at a time. Each call parses
// afresh, so an edit in one case can't leak into the next. The member orderTime holds a plain "x"
// and parsing still succeeds, so its text is not checked as a time.
Json Payload()
{
    return Json::parse(R"({"source":"purchase","authorityMode":"DIRECT_GAMECENTER","transactionKey":"GPA.1",
        "clientPurchaseId":"0123456789abcdef0123456789abcdef","productId":"coins_small","orderTime":"x"})");
}

TEST(VerifiedPurchaseParse, ReadsThePayload)
{
    const VerifiedPurchase plain = VerifiedPurchase::Parse(Payload());
    EXPECT_EQ(plain.TransactionKey, "GPA.1");
    EXPECT_EQ(plain.ClientPurchaseId, "0123456789abcdef0123456789abcdef");
    EXPECT_EQ(plain.ProductId, "coins_small");
    EXPECT_FALSE(plain.Bonus.has_value());

    // An absent rewardJson and one that is null must stay distinguishable: the first leaves Bonus
    // empty, the second gives a Bonus that holds JSON null.
    Json withNull = Payload();
    withNull["rewardJson"] = nullptr;
    const VerifiedPurchase nullBonus = VerifiedPurchase::Parse(withNull);
    ASSERT_TRUE(nullBonus.Bonus.has_value());
    EXPECT_TRUE(nullBonus.Bonus->is_null());

    Json withBonus = Payload();
    withBonus["rewardJson"] = Json::parse(R"({"items":[{"item_id":101,"item_count":2}]})");
    const VerifiedPurchase bonus = VerifiedPurchase::Parse(withBonus);
    // Emptying the list after the parse shows whether the purchase still refers to the caller's
    // payload. A shared value would have 0 items at the check, the copy keeps its 1.
    withBonus["rewardJson"]["items"].clear();
    ASSERT_TRUE(bonus.Bonus.has_value());
    EXPECT_EQ(bonus.Bonus->at("items").size(), 1u) << "the bonus is a copy";
}

TEST(VerifiedPurchaseParse, RefusesBadPayloads)
{
    struct Case {
        const char* label;
        const char* member;
        // An empty optional means the member is erased from the payload, while a value replaces
        // it. A JSON null could not stand for erasure, because it is itself a possible value.
        std::optional<Json> value;
        Raised raised;
    };
    const std::vector<Case> cases{
        {"other source", "source", Json("redeem"), Format("Unexpected purchase authority.")},
        {"source missing", "source", std::nullopt, Format("String required.")},
        {"other authority", "authorityMode", Json("CLIENT"), Format("Unexpected purchase authority.")},
        {"authority not text", "authorityMode", Json(true), Format("String required.")},
        {"key missing", "transactionKey", std::nullopt, Format("String required.")},
        {"product missing", "productId", std::nullopt, Format("String required.")},
        {"client id missing", "clientPurchaseId", std::nullopt, Format("String required.")},
        {"key blank", "transactionKey", Json(" "), Format("Invalid identifier.")},
        {"product with control", "productId", Json("coins\n"), Format("Invalid identifier.")},
        {"client id with dot", "clientPurchaseId", Json("abc.def"), Format("Invalid purchase identity.")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        Json payload = Payload();
        if (c.value) {
            payload[c.member] = *c.value;
        } else {
            payload.erase(c.member);
        }
        EXPECT_EQ(RaisedBy([&] { static_cast<void>(VerifiedPurchase::Parse(payload)); }), c.raised);
    }
    // A wrong source is reported as the authority, whatever the other members hold.
    Json payload = Payload();
    // With authorityMode erased alone the error would be about a required string. Getting the
    // authority error instead proves that source is compared before authorityMode is read.
    payload["source"] = "redeem";
    payload.erase("authorityMode");
    EXPECT_EQ(RaisedBy([&] { static_cast<void>(VerifiedPurchase::Parse(payload)); }),
        Format("Unexpected purchase authority."));
}

TEST(VerifiedPurchaseValidateClientId, AllowsOneTo64SafeCharacters)
{
    struct Case {
        std::string id;
        bool accepted;
    };
    // The lengths 64 and 65 sit on both sides of the limit. The id with the embedded zero needs
    // its explicit length of 4: built from the bare literal it would end at "ab", which is an
    // acceptable id. The two bytes \xc3\xa9 are one accented letter in UTF-8, so letters outside
    // ASCII are refused.
    const std::vector<Case> cases{
        {"a", true},
        {"A-z_0-9", true},
        {std::string(64, 'f'), true},
        {std::string(65, 'f'), false},
        {"", false},
        {"abc def", false},
        {"abc\n", false},
        {"abc/def", false},
        {"\xc3\xa9", false},
        {std::string("ab\0c", 4), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.id);
        // An accepted id must raise nothing, which shows as an empty optional.
        EXPECT_EQ(RaisedBy([&] { VerifiedPurchase::ValidateClientId(c.id); }),
            c.accepted ? std::nullopt : std::optional(Format("Invalid purchase identity.")));
    }
}

} // namespace
} // namespace TarvoIntegration
