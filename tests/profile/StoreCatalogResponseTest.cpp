// Reading the server's store catalog: a response is accepted whole or not at all.

#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "ProfileTestSupport.h"
#include "profile/StoreCatalog.h"

namespace TarvoIntegration {
namespace {

using testing::Format;
using testing::Raised;
using testing::RaisedBy;

// A response around one "iap" element (or a whole "data" member when given).
std::string Response(const std::string& offer, const std::string& data = "")
{
    // A given data text replaces the whole "data" member, and the offer is then ignored. That is
    // how cases send a broken revision or list. Otherwise the offer text is placed in the "iap"
    // array as it is, so it may also hold several elements joined by commas.
    const std::string body = data.empty() ? R"({"revision":4,"iap":[)" + offer + "]}" : data;
    return R"({"httpStatus":200,"code":0,"message":"ok","data":)" + body + "}";
}

// The arguments are raw JSON pieces, not values, so a text has to bring its own quotes:
// R"("4.99")" becomes a string, and 4.99 becomes a number. This lets a case send a value of the
// wrong type.
std::string Offer(
    const std::string& productId, const std::string& price, const std::string& rewards = R"({"1":500})")
{
    return R"({"productId":)" + productId + R"(,"priceUsd":)" + price + R"(,"rewards":)" + rewards + "}";
}

TEST(StoreCatalogParseResponse, ReadsOffersInResponseOrder)
{
    // Also shows what is tolerated: any status in the 200 range, here 204, an "error_code" of
    // null, and unknown members such as "extra" and "title".
    const StoreCatalog catalog = StoreCatalog::ParseResponse(
        R"({"httpStatus":204,"code":0,"error_code":null,"extra":[1],"data":{"revision":7,"iap":[)"
        R"({"productId":"coins_500","priceUsd":"4.99","rewards":{"1":500,"101":2},"title":"x"},)"
        R"({"productId":"COINS_500","priceUsd":"01.00","rewards":{"103":1,"102":3}}]}})");
    EXPECT_EQ(catalog.Revision, 7);
    ASSERT_EQ(catalog.Offers.size(), 2U);
    EXPECT_EQ(catalog.Offers[0].ProductId, "coins_500");
    // The price stays the text the server sent. The second offer's "01.00" keeps its leading zero,
    // which a conversion to a number would lose.
    EXPECT_EQ(catalog.Offers[0].PriceUsd, "4.99");
    EXPECT_EQ(catalog.Offers[0].Rewards,
        (std::vector<std::pair<std::string, std::int32_t>>{{"1", 500}, {"101", 2}}));
    EXPECT_EQ(catalog.Offers[1].PriceUsd, "01.00");
    // "103" comes before "102" here, as in the response. A container that sorts its keys would
    // fail this check.
    EXPECT_EQ(catalog.Offers[1].Rewards,
        (std::vector<std::pair<std::string, std::int32_t>>{{"103", 1}, {"102", 3}}));

    // The lowest accepted values: revision 0 and a list without offers. An empty list is a valid
    // catalog, while a missing one is an error.
    const StoreCatalog empty = StoreCatalog::ParseResponse(Response("", R"({"revision":0,"iap":[]})"));
    EXPECT_EQ(empty.Revision, 0);
    EXPECT_TRUE(empty.Offers.empty());
    // The highest accepted values: 299 is the last status before the refused 300, and 2147483647
    // is the largest 32-bit signed revision.
    EXPECT_NO_THROW(static_cast<void>(StoreCatalog::ParseResponse(
        R"({"httpStatus":299,"code":0,"error_code":"","data":{"revision":2147483647,"iap":[]}})")));
}

// Each case breaks a rule and names the exact error, so moving a check can fail a case even if the
// response is still refused. Status 0 shows this: it fails the integer's range and never gets as
// far as "Store request failed.", which 199 does.
TEST(StoreCatalogParseResponse, RefusesEveryBrokenRule)
{
    struct Case {
        std::string name;
        std::string json;
        Raised raised;
    };
    // An offer that passes alone, so that the trailing text, the repeated id or the bad second
    // offer is the only thing wrong in the cases that use it.
    const std::string good = Offer(R"("coins_500")", R"("4.99")");
    // Prices need ASCII digits, a point and exactly two decimals, with nothing before or after,
    // not even a line feed. 79228162514264337593543950336 is 2 to the power of 96, one more than
    // 96 bits can hold, so it fails although its form is right. For rewards, -5 and 2147483648
    // fail the integer's range, while 0 is inside it and fails the separate quantity rule. Item
    // "01" is not item "1": keys are compared as text. The last case has a good first offer, which
    // must not be returned on its own.
    const std::vector<Case> cases = {
        {"not an object", "[1]", {"JsonSyntaxError", "A JSON object was expected."}},
        {"trailing", Response(good) + " {}", Format("Trailing JSON content.")},
        {"status missing", R"({"code":0,"data":{}})", Format("Integer required.")},
        {"status as text", R"({"httpStatus":"200","code":0,"data":{}})", Format("Integer required.")},
        {"status 199", R"({"httpStatus":199,"code":0,"data":{"revision":1,"iap":[]}})",
            Format("Store request failed.")},
        {"status 300", R"({"httpStatus":300,"code":0,"data":{"revision":1,"iap":[]}})",
            Format("Store request failed.")},
        {"code 1", R"({"httpStatus":200,"code":1,"data":{"revision":1,"iap":[]}})",
            Format("Store request failed.")},
        {"error code", R"({"httpStatus":200,"code":0,"error_code":"X","data":{"revision":1,"iap":[]}})",
            Format("Store request failed.")},
        {"error code number", R"({"httpStatus":200,"code":0,"error_code":0,"data":{"revision":1,"iap":[]}})",
            Format("Store request failed.")},
        {"sdk not ready",
            R"({"httpStatus":0,"code":-1,"message":"sdk not initialized","data":{},"error_code":"SDK_NOT_READY"})",
            Format("Integer out of range.")},
        {"no data", R"({"httpStatus":200,"code":0})", Format("Store data is missing.")},
        {"data array", R"({"httpStatus":200,"code":0,"data":[]})", Format("Store data is missing.")},
        {"no revision", Response("", R"({"iap":[]})"), Format("Integer required.")},
        {"negative revision", Response("", R"({"revision":-1,"iap":[]})"), Format("Integer out of range.")},
        {"decimal revision", Response("", R"({"revision":1.0,"iap":[]})"), Format("Integer required.")},
        {"no iap", Response("", R"({"revision":1})"), Format("Store products are missing.")},
        {"iap object", Response("", R"({"revision":1,"iap":{}})"), Format("Store products are missing.")},
        {"element text", Response(R"("coins")"), Format("Invalid product.")},
        {"id number", Response(Offer("5", R"("4.99")")), Format("String required.")},
        {"price number", Response(Offer(R"("a")", "4.99")), Format("String required.")},
        {"price missing", Response(R"({"productId":"a","rewards":{"1":1}})"), Format("String required.")},
        {"id empty", Response(Offer(R"("")", R"("4.99")")), Format("Invalid product identity or price.")},
        {"id blank", Response(Offer(R"("  ")", R"("4.99")")), Format("Invalid product identity or price.")},
        {"id padded", Response(Offer(R"(" a")", R"("4.99")")), Format("Invalid product identity or price.")},
        {"id twice", Response(good + "," + good), Format("Invalid product identity or price.")},
        {"price one digit", Response(Offer(R"("a")", R"("1.5")")),
            Format("Invalid product identity or price.")},
        {"price zero", Response(Offer(R"("a")", R"("0.00")")), Format("Invalid product identity or price.")},
        {"price comma", Response(Offer(R"("a")", R"("1,00")")), Format("Invalid product identity or price.")},
        {"price leading space", Response(Offer(R"("a")", R"(" 1.00")")),
            Format("Invalid product identity or price.")},
        {"price line feed", Response(Offer(R"("a")", R"("4.99\n")")),
            Format("Invalid product identity or price.")},
        {"price no whole part", Response(Offer(R"("a")", R"(".99")")),
            Format("Invalid product identity or price.")},
        {"price signed", Response(Offer(R"("a")", R"("+4.99")")),
            Format("Invalid product identity or price.")},
        {"price three decimals", Response(Offer(R"("a")", R"("4.999")")),
            Format("Invalid product identity or price.")},
        {"price past decimal range", Response(Offer(R"("a")", R"("79228162514264337593543950336.00")")),
            Format("Invalid product identity or price.")},
        {"price unicode digit", Response(Offer(R"("a")", R"("\u0664.99")")),
            Format("Invalid product identity or price.")},
        {"no rewards", Response(R"({"productId":"a","priceUsd":"1.00"})"), Format("Empty reward.")},
        {"rewards empty", Response(Offer(R"("a")", R"("1.00")", "{}")), Format("Empty reward.")},
        {"rewards array", Response(Offer(R"("a")", R"("1.00")", R"([{"1":1}])")), Format("Empty reward.")},
        {"reward item 2", Response(Offer(R"("a")", R"("1.00")", R"({"2":1})")),
            Format("Unknown reward item.")},
        {"reward item 01", Response(Offer(R"("a")", R"("1.00")", R"({"01":1})")),
            Format("Unknown reward item.")},
        {"reward zero", Response(Offer(R"("a")", R"("1.00")", R"({"1":0})")),
            Format("Invalid reward quantity.")},
        {"reward negative", Response(Offer(R"("a")", R"("1.00")", R"({"1":-5})")),
            Format("Integer out of range.")},
        {"reward too big", Response(Offer(R"("a")", R"("1.00")", R"({"1":2147483648})")),
            Format("Integer out of range.")},
        {"reward text", Response(Offer(R"("a")", R"("1.00")", R"({"1":"5"})")), Format("Integer required.")},
        {"bad after good", Response(good + R"(,{"productId":"b","priceUsd":"1.00","rewards":{"9":1}})"),
            Format("Unknown reward item.")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Only the error is compared, so the catalog that a wrongly accepted response would return
        // is dropped. RaisedBy then yields nullopt, and the case fails under its traced name.
        EXPECT_EQ(RaisedBy([&] { static_cast<void>(StoreCatalog::ParseResponse(c.json)); }), c.raised);
    }
}

TEST(StoreCatalogParseResponse, SameIdInAnotherCaseIsAnotherProduct)
{
    // The check for repeated ids compares them exactly, so "Gems" and "gems" both stay, each as
    // its own offer.
    const StoreCatalog catalog = StoreCatalog::ParseResponse(
        Response(Offer(R"("Gems")", R"("1.00")") + "," + Offer(R"("gems")", R"("2.00")")));
    EXPECT_EQ(catalog.Offers.size(), 2U);
}

TEST(StoreCatalogString, OnlyTextTokens)
{
    // String takes a pointer, so the value needs a name whose address can be passed.
    const platform::Json text = "abc";
    EXPECT_EQ(StoreCatalog::String(&text), "abc");
    const platform::Json number = 5;
    const platform::Json null = nullptr;
    // A null pointer stands for a member that is not there, and the JSON null for one that is
    // there without a value. Both give the same error as a number. The cast is needed because the
    // loop deduces one element type for the list, and a bare nullptr has a type of its own.
    for (const platform::Json* token : {static_cast<const platform::Json*>(nullptr), &number, &null}) {
        EXPECT_EQ(
            RaisedBy([&] { static_cast<void>(StoreCatalog::String(token)); }), Format("String required."));
    }
}

} // namespace
} // namespace TarvoIntegration
