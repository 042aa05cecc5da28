// Reading bonus descriptions of every shape, and adding a bonus to an offer's rewards.

#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "ProfileTestSupport.h"
#include "profile/PaymentRewards.h"

namespace TarvoIntegration {
namespace {

using platform::Json;
using testing::Raised;
using testing::RaisedBy;

// Rewards are compared as text and not as a JSON value, so the order of the item ids is checked
// along with the counts.
struct Outcome {
    std::string rewards; // compact text of the result
    std::vector<std::string> warnings;
};

// A null pointer stands for an absent bonus, which differs from a JSON null token. The listener
// copies each code into a string, since a string_view does not own its characters.
Outcome Parse(const Json* raw)
{
    Outcome outcome;
    const Json result = PaymentRewards::ParseBonus(
        raw, [&outcome](std::string_view code) { outcome.warnings.emplace_back(code); });
    outcome.rewards = platform::WriteCompact(result);
    return outcome;
}

// n arrays around the value.
std::string Nest(int levels, const std::string& inner)
{
    // Nest(2, "5") gives [[5]]. The level count must not be negative, because the cast to an
    // unsigned size would turn it into a huge length.
    return std::string(static_cast<std::size_t>(levels), '[') + inner
        + std::string(static_cast<std::size_t>(levels), ']');
}

// The JSON string literal holding text (which needs no escaping here).
std::string Quoted(const std::string& text)
{
    std::string quoted;
    quoted.reserve(text.size() + 2);
    quoted.push_back('"');
    quoted.append(text);
    quoted.push_back('"');
    return quoted;
}

using Warnings = std::vector<std::string>;

TEST(PaymentRewardsParseBonus, ReadsEveryShape)
{
    struct Case {
        const char* label;
        std::string raw; // JSON text of the raw token
        std::string rewards;
        Warnings warnings;
    };
    // Arrays, containers and the id map each count as a level, and nine are allowed: 8 arrays
    // around a map pass, 9 do not, and 8 around an items container with its map make ten. Text 32
    // deep still parses and then fails the level rule; at 33 the parse itself fails, hence the
    // other code. Text is unwrapped at the top only, so a string inside an array is a wrong shape.
    // Counts must be JSON integers from 1 to 2147483647, so 1.0 and "5" are skipped.
    const std::vector<Case> cases{
        {"null", "null", "{}", {}},
        {"empty string", R"("")", "{}", {}},
        {"blank string", R"(" \t\n ")", "{}", {}},
        {"id map", R"({"1":50,"101":2})", R"({"1":50,"101":2})", {}},
        {"id map as text", R"("{\"1\":20}")", R"({"1":20})", {}},
        {"item with integer id", R"({"item_id":101,"item_count":2})", R"({"101":2})", {}},
        {"item with text id", R"({"item_id":"103","item_count":1})", R"({"103":1})", {}},
        {"items container", R"({"items":[{"item_id":101,"item_count":2}]})", R"({"101":2})", {}},
        {"rewards container", R"({"rewards":{"1":5}})", R"({"1":5})", {}},
        {"item_map container", R"({"item_map":{"102":3}})", R"({"102":3})", {}},
        {"itemMap container", R"({"itemMap":{"102":3},"note":"ignored"})", R"({"102":3})", {}},
        {"array of shapes", R"([{"1":5},{"item_id":"1","item_count":6},[{"101":1}]])", R"({"1":11,"101":1})",
            {}},
        {"same id adds up", R"([{"1":2147483640},{"1":7}])", R"({"1":2147483647})", {}},
        {"empty object", "{}", "{}", {}},
        {"empty array", "[]", "{}", {}},
        {"null inside array", "[null,{\"1\":1}]", R"({"1":1})", {}},
        {"container holding null", R"({"items":null})", "{}", {}},
        {"ambiguous containers", R"({"rewards":{},"items":{}})", "{}", {"bonus_ambiguous_container_skipped"}},
        {"unknown id skipped, rest counts", R"({"999":5,"1":3})", R"({"1":3})", {"bonus_item_skipped"}},
        {"zero count", R"({"1":0})", "{}", {"bonus_item_skipped"}},
        {"negative count", R"({"1":-4})", "{}", {"bonus_item_skipped"}},
        {"decimal count", R"({"1":1.0})", "{}", {"bonus_item_skipped"}},
        {"count as text", R"({"1":"5"})", "{}", {"bonus_item_skipped"}},
        {"count too big", R"({"1":2147483648})", "{}", {"bonus_item_skipped"}},
        {"item without count", R"({"item_id":101})", "{}", {"bonus_item_skipped"}},
        {"item without id", R"({"item_count":3})", "{}", {"bonus_item_skipped"}},
        {"item with decimal id", R"({"item_id":101.0,"item_count":3})", "{}", {"bonus_item_skipped"}},
        {"item with negative id", R"({"item_id":-1,"item_count":3})", "{}", {"bonus_item_skipped"}},
        {"item wins over container", R"({"item_id":1,"item_count":2,"items":[{"101":1}]})", R"({"1":2})", {}},
        {"number", "5", "{}", {"bonus_shape_skipped"}},
        {"boolean", "true", "{}", {"bonus_shape_skipped"}},
        {"strings inside array", R"(["{\"1\":1}"])", "{}", {"bonus_shape_skipped"}},
        {"text holding a number", R"("5")", "{}", {"bonus_shape_skipped"}},
        {"text holding a string", R"("\"x\"")", "{}", {"bonus_shape_skipped"}},
        {"not JSON", R"("not json")", "{}", {"bonus_json_skipped"}},
        {"trailing content", R"("{\"1\":1} {\"1\":2}")", "{}", {"bonus_json_skipped"}},
        {"repeated member", R"("{\"1\":1,\"1\":2}")", "{}", {"bonus_json_skipped"}},
        {"nine levels", Nest(8, R"({"1":1})"), R"({"1":1})", {}},
        {"ten levels", Nest(9, R"({"1":1})"), "{}", {"bonus_depth_skipped"}},
        {"containers count as levels", Nest(8, R"({"items":{"1":1}})"), "{}", {"bonus_depth_skipped"}},
        {"containers within nine levels", Nest(7, R"({"items":{"1":1}})"), R"({"1":1})", {}},
        {"text nested 32 deep", Quoted(Nest(32, "")), "{}", {"bonus_depth_skipped"}},
        {"text nested 33 deep", Quoted(Nest(33, "")), "{}", {"bonus_json_skipped"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        // This decodes the outer token. For the rows that hold text the result is a JSON string,
        // and ParseBonus has to parse its content a second time.
        const Json raw = platform::ReadJson(c.raw).value;
        const Outcome outcome = Parse(&raw);
        EXPECT_EQ(outcome.rewards, c.rewards);
        // Compared as a list, so a missing, repeated or misplaced warning fails too.
        EXPECT_EQ(outcome.warnings, c.warnings);
    }
}

TEST(PaymentRewardsParseBonus, AbsentBonusAndNoListener)
{
    EXPECT_EQ(Parse(nullptr).rewards, "{}");
    EXPECT_TRUE(Parse(nullptr).warnings.empty());
    // Without a listener the warnings are simply dropped.
    const Json raw = Json::parse(R"([{"999":1},"x",{"1":4}])");
    // The unknown id and the bare string are skipped just as they are with a listener, and the
    // valid entry after them still counts.
    EXPECT_EQ(platform::WriteCompact(PaymentRewards::ParseBonus(&raw)), R"({"1":4})");
}

TEST(PaymentRewardsParseBonus, AnOverflowingSumFailsTheWholeBonus)
{
    // Each count is valid alone, but 2147483647 + 1 leaves the 32-bit range. A single count that
    // is too big is skipped with a warning; a sum that overflows throws instead, so no partial
    // reward comes back.
    const Json raw = Json::parse(R"([{"1":2147483647},{"1":1}])");
    EXPECT_EQ(RaisedBy([&] { static_cast<void>(PaymentRewards::ParseBonus(&raw)); }),
        (Raised{"OverflowError", "Arithmetic operation resulted in an overflow."}));
}

TEST(PaymentRewardsParseBonus, WarnsOncePerSkippedItem)
{
    // The warnings follow reading order. Id 999 is unknown while "1" beside it counts, item 7 is
    // unknown, and the bare 5 has no usable shape. The last object is neither an item nor a
    // container, so it is read as an id map, and its two members give one warning each: five in
    // all.
    const Json raw
        = Json::parse(R"({"items":[{"999":1,"1":2},{"item_id":7,"item_count":1},5,{"a":{},"b":[]}]})");
    const Outcome outcome = Parse(&raw);
    EXPECT_EQ(outcome.rewards, R"({"1":2})");
    EXPECT_EQ(outcome.warnings,
        (Warnings{"bonus_item_skipped", "bonus_item_skipped", "bonus_shape_skipped", "bonus_item_skipped",
            "bonus_item_skipped"}));
}

TEST(PaymentRewardsCombine, AddsTheBonusAfterTheOffer)
{
    struct Case {
        const char* label;
        std::optional<std::string> bonus; // JSON text of the token; nullopt: absent
        std::string combined;
        Warnings warnings;
    };
    // "101" stands before "1" on purpose: the combined text shows that the offer keeps its own
    // order and is not sorted.
    const Json main = Json::parse(R"({"101":1,"1":100})");
    // Counts of an id in both are added in the offer's place, 100 + 20 = 120 and 1 + 2 = 3, and an
    // id found only in the bonus goes to the end. A bonus that cannot be read costs the player
    // nothing of the offer: it comes back unchanged with a warning.
    const std::vector<Case> cases{
        {"no bonus", std::nullopt, R"({"101":1,"1":100})", {}},
        {"null bonus", "null", R"({"101":1,"1":100})", {}},
        {"bonus as text", R"("{\"1\":20}")", R"({"101":1,"1":120})", {}},
        {"bonus items", R"({"items":[{"item_id":101,"item_count":2}]})", R"({"101":3,"1":100})", {}},
        {"bonus-only item last", R"({"103":1,"1":1})", R"({"101":1,"1":101,"103":1})", {}},
        {"bonus not JSON", R"("{oops")", R"({"101":1,"1":100})", {"bonus_json_skipped"}},
        {"ambiguous bonus", R"({"rewards":{},"items":{}})", R"({"101":1,"1":100})",
            {"bonus_ambiguous_container_skipped"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        Warnings warnings;
        // An absent bonus becomes a null pointer below, while the text "null" becomes a real JSON
        // null, so the two rows take different ways in and must give the same result.
        const std::optional<Json> bonus
            = c.bonus ? std::optional(platform::ReadJson(*c.bonus).value) : std::nullopt;
        const Json combined = PaymentRewards::Combine(main, bonus ? &*bonus : nullptr,
            [&warnings](std::string_view code) { warnings.emplace_back(code); });
        EXPECT_EQ(platform::WriteCompact(combined), c.combined);
        EXPECT_EQ(warnings, c.warnings);
    }
    // Checked after all the rounds, so a bonus that leaked into the offer in one of them would
    // show here.
    EXPECT_EQ(platform::WriteCompact(main), R"({"101":1,"1":100})") << "main is not changed";
}

TEST(PaymentRewardsCombine, RefusesABadOfferAndAnOverflow)
{
    const Json bonus = Json::parse(R"({"1":1})");
    // The offer itself must hold something. A valid bonus does not make up for an empty offer.
    EXPECT_EQ(RaisedBy([&] { static_cast<void>(PaymentRewards::Combine(Json::object(), &bonus)); }),
        testing::Format("Empty reward."));
    // The same limit holds across the two sources: 2147483647 from the offer plus 1 from the bonus
    // throws, and the offer is not returned without its bonus.
    EXPECT_EQ(RaisedBy([&] {
        static_cast<void>(PaymentRewards::Combine(Json::parse(R"({"1":2147483647})"), &bonus));
    }),
        (Raised{"OverflowError", "Arithmetic operation resulted in an overflow."}));
}

} // namespace
} // namespace TarvoIntegration
