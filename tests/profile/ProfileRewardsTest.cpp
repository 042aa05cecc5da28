// Reward objects and granting them into the counters.

#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "ProfileTestSupport.h"
#include "profile/PlayerProfile.h"

namespace TarvoIntegration {
namespace {

using platform::Json;
using testing::Format;
using testing::Raised;
using testing::RaisedBy;

// Ids are matched as exact text, not read as numbers: "01", "1 " and "-1" are refused although
// only "1" is close to them. The names returned here are the keys that Grant raises under
// "integers".
TEST(PlayerProfileRewardField, MapsTheFourItems)
{
    EXPECT_EQ(PlayerProfile::RewardField("1"), "Coin");
    EXPECT_EQ(PlayerProfile::RewardField("101"), "Hint");
    EXPECT_EQ(PlayerProfile::RewardField("102"), "Shuffle");
    EXPECT_EQ(PlayerProfile::RewardField("103"), "Freeze");
    for (const char* id : {"", "0", "01", "2", "100", "104", "1 ", "Coin", "-1"}) {
        SCOPED_TRACE(id);
        // The returned name is dropped because only the error counts. An id that was accepted by
        // mistake would give nullopt and fail the comparison.
        EXPECT_EQ(RaisedBy([&] { static_cast<void>(PlayerProfile::RewardField(id)); }),
            Format("Unsupported reward item."));
    }
}

// Rows with two faults also pin the order of checks. Items are taken in document order, and the id
// of an item is checked before its count is found to be zero: {"104":0,"1":5} reports the unknown
// item, while {"1":0,"104":1} stops at the zero.
TEST(PlayerProfileValidateRewards, NeedsPositiveCountsOfKnownItems)
{
    struct Case {
        const char* json;
        std::optional<Raised> raised;
    };
    const std::vector<Case> cases{
        {R"({"1":10,"101":1})", std::nullopt},
        {R"({"103":2147483647})", std::nullopt},
        {R"({})", Format("Empty reward.")},
        {R"({"1":0})", Format("Non-positive reward.")},
        {R"({"1":-1})", Format("Integer out of range.")},
        {R"({"1":2147483648})", Format("Integer out of range.")},
        {R"({"1":1.0})", Format("Integer required.")},
        {R"({"1":"5"})", Format("Integer required.")},
        {R"({"104":1})", Format("Unsupported reward item.")},
        {R"({"1":5,"104":0})", Format("Unsupported reward item.")},
        {R"({"104":0,"1":5})", Format("Unsupported reward item.")},
        {R"({"1":0,"104":1})", Format("Non-positive reward.")},
        {"[]", Format("Object required.")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.json);
        // Parsing stays outside RaisedBy, so a failure to read the row's text cannot pass for a
        // validation result.
        const Json rewards = platform::ReadJson(c.json).value;
        EXPECT_EQ(RaisedBy([&] { PlayerProfile::ValidateRewards(rewards); }), c.raised);
    }
}

// A new profile does not start at zero: Coin goes from 100 to 110, and Hint, Shuffle and Freeze
// each start at 1.
TEST(PlayerProfileGrant, AddsToTheCounters)
{
    Json profile = PlayerProfile::Create("owner-1");
    PlayerProfile::Grant(profile, Json::parse(R"({"1":10,"101":1,"102":2,"103":3})"));
    EXPECT_EQ(profile["integers"]["Coin"], 110);
    EXPECT_EQ(profile["integers"]["Hint"], 2);
    EXPECT_EQ(profile["integers"]["Shuffle"], 3);
    EXPECT_EQ(profile["integers"]["Freeze"], 4);
    EXPECT_EQ(profile["integers"]["Star"], 0);
    // The counters stay in place.
    EXPECT_EQ(profile["integers"].begin().key(), "FirstOpen");
    EXPECT_NO_THROW(PlayerProfile::Validate(profile, "owner-1"));
}

TEST(PlayerProfileGrant, RefusesAnOverflowAndChangesNothing)
{
    Json profile = PlayerProfile::Create("owner-1");
    // 2147483600 + 48 is 2147483648, one past the largest 32-bit signed value, while + 47 lands
    // exactly on it.
    profile["integers"]["Hint"] = 2147483600;
    const Json before = profile;
    // Coin comes first and would fit; the hint sum does not, so neither may change.
    const auto raised = RaisedBy([&] { PlayerProfile::Grant(profile, Json::parse(R"({"1":5,"101":48})")); });
    EXPECT_EQ(raised, (Raised{"OverflowError", "Arithmetic operation resulted in an overflow."}));
    EXPECT_TRUE(platform::DeepEqual(profile, before));

    // The refused grant leaves the profile usable, and the limit itself is still allowed.
    PlayerProfile::Grant(profile, Json::parse(R"({"101":47})"));
    EXPECT_EQ(profile["integers"]["Hint"], 2147483647);
}

TEST(PlayerProfileGrant, ValidatesTheRewardFirst)
{
    Json profile = PlayerProfile::Create("owner-1");
    const Json before = profile;
    EXPECT_EQ(RaisedBy([&] { PlayerProfile::Grant(profile, Json::object()); }), Format("Empty reward."));
    // The valid Coin item stands before the unknown one, so granting item by item while checking
    // would leave 5 extra coins behind.
    EXPECT_EQ(RaisedBy([&] { PlayerProfile::Grant(profile, Json::parse(R"({"1":5,"2":1})")); }),
        Format("Unsupported reward item."));
    EXPECT_TRUE(platform::DeepEqual(profile, before));
    // This damages the profile on purpose, so it has to follow the comparison with the untouched
    // copy.
    profile.erase("integers");
    EXPECT_EQ(RaisedBy([&] { PlayerProfile::Grant(profile, Json::parse(R"({"1":5})")); }),
        Format("Object required."));
}

} // namespace
} // namespace TarvoIntegration
