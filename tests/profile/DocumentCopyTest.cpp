// Copying a document over another one's memory, and the store's working copy that is built that
// way: whatever the last change left in it, every change starts from the committed document.

#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "ProfileTestSupport.h"
#include "StoreTestSupport.h"
#include "platform/Errors.h"
#include "platform/Json.h"
#include "profile/AccountProfileStore.h"
#include "profile/DocumentCopy.h"
#include "profile/PlayerProfile.h"

namespace TarvoIntegration {
namespace {

using platform::Json;
using testing::kDirectory;
using testing::kOwner;
using testing::LivePath;
using testing::MemoryFiles;
using testing::MemoryStorageOn;
using testing::ParseJson;

TEST(CopyOver, GivesAnExactCopyWhateverTheTargetHeld)
{
    // Values of every kind, and containers that share some members or elements with others:
    // each is copied over each, so every pairing of kinds, lengths and member orders is met.
    const std::vector<Json> values = {
        Json(),
        Json(true),
        Json(-7),
        Json(std::uint64_t{18446744073709551615ULL}),
        platform::MakeDecimal("1.50"),
        Json("level:1"),
        Json("a much longer text than fits in a short string buffer"),
        ParseJson("[]"),
        ParseJson(R"(["level:1","level:2","level:3"])"),
        ParseJson(R"(["level:1","spin:2",3,{"a":1}])"),
        ParseJson("{}"),
        ParseJson(R"({"a":1,"b":"x","c":[1,2]})"),
        ParseJson(R"({"a":1,"c":[1,2],"b":"x"})"),
        ParseJson(R"({"a":"one","b":{"x":[["deep"]]}})"),
        ParseJson(R"({"b":"x","a":1})"),
        ParseJson(R"({"a":1,"b":"x","c":[1,2],"d":null,"e":1.0})"),
        PlayerProfile::Create(kOwner),
    };
    for (std::size_t from = 0; from < values.size(); ++from) {
        for (std::size_t into = 0; into < values.size(); ++into) {
            SCOPED_TRACE(
                platform::WriteCompact(values[into]) + " <- " + platform::WriteCompact(values[from]));
            Json target = values[into];
            Json source = values[from];
            CopyOver(target, source);
            EXPECT_TRUE(platform::DeepEqual(target, values[from]));
            EXPECT_EQ(platform::WriteCompact(target), platform::WriteCompact(values[from]));
            // The copy is deep: changing the source afterwards leaves it alone.
            if (source.is_object()) {
                source["added"] = 1;
            } else if (source.is_array()) {
                source.push_back(1);
            } else if (source.is_string()) {
                source.get_ref<std::string&>() += "!";
            }
            EXPECT_TRUE(platform::DeepEqual(target, values[from]));
        }
    }
    Json self = values.back();
    CopyOver(self, self);
    EXPECT_TRUE(platform::DeepEqual(self, values.back()));
}

// A store whose every step is checked against a model kept with plain copies: after each change,
// accepted or refused, the store's document, its live file and a store opened afresh on the files
// all hold exactly what the model holds.
class WorkingCopyTest : public ::testing::Test {
protected:
    void Apply(const AccountProfileStore::Edit& edit, bool refused)
    {
        Json next = platform::DeepCopy(model);
        bool raised = false;
        try {
            store->Update(edit, true);
        } catch (const platform::Error&) {
            raised = true;
        }
        ASSERT_EQ(raised, refused);
        if (!refused) {
            edit(next);
            next["revision"] = next["revision"].get<std::int64_t>() + 1;
            next["hasProgress"] = true;
            model = std::move(next);
        }
        EXPECT_TRUE(platform::DeepEqual(store->View(), model));
        EXPECT_EQ(files->files[LivePath()], testing::EnvelopeOf(model));
        const AccountProfileStore reopened(kDirectory, kOwner, MemoryStorageOn(files));
        EXPECT_TRUE(platform::DeepEqual(reopened.View(), model));
    }

    std::shared_ptr<MemoryFiles> files = std::make_shared<MemoryFiles>();
    std::unique_ptr<AccountProfileStore> store
        = std::make_unique<AccountProfileStore>(kDirectory, kOwner, MemoryStorageOn(files));
    Json model = PlayerProfile::Create(kOwner);
};

TEST_F(WorkingCopyTest, EveryChangeStartsFromTheCommittedDocument)
{
    const auto apply
        = [](std::string key) { return [key](Json& w) { w["appliedTransactions"].push_back(key); }; };
    const auto pend = [](std::string key) {
        return [key](Json& w) { w["pendingRewards"][key] = ParseJson(R"({"rewards":{"1":10}})"); };
    };
    const auto claim = [](std::string key) {
        return [key](Json& w) {
            w["pendingRewards"].erase(key);
            w["appliedTransactions"].push_back(key);
            w["integers"]["Coin"] = w["integers"]["Coin"].get<std::int64_t>() + 10;
        };
    };
    // Refused edits that leave the working copy in every kind of disorder before they raise.
    const auto wreck = [](Json& w) {
        w["appliedTransactions"] = Json::array({"x", "x"});
        w["pendingRewards"] = "gone";
        w["integers"].erase("Coin");
        w["extra"] = ParseJson(R"({"a":[1,2,3]})");
        throw platform::InvalidOperationError("Refused.");
    };
    const auto shorten = [](Json& w) {
        w["appliedTransactions"].erase(w["appliedTransactions"].begin());
        w["integers"] = Json::object();
        throw platform::InvalidOperationError("Refused.");
    };
    const auto replaceAll = [](Json& w) {
        w = Json::array();
        throw platform::InvalidOperationError("Refused.");
    };

    for (int level = 1; level <= 40; ++level) {
        SCOPED_TRACE(level);
        Apply(apply("level:" + std::to_string(level)), false);
    }
    Apply(pend("spin:3"), false);
    Apply(pend("victory:5"), false);
    Apply(wreck, true);
    Apply(claim("spin:3"), false);
    Apply(shorten, true);
    Apply(apply("level:41"), false);
    Apply(replaceAll, true);
    // Refused by the document's rules after the edit ran: a duplicate key, a key both pending
    // and applied, an unknown counter.
    Apply(apply("level:7"), true);
    Apply(apply("victory:5"), true);
    Apply([](Json& w) { w["integers"]["Bogus"] = 1; }, true);
    Apply([](Json& w) { w["integers"]["Stamp1_2"] = 1; }, false);
    Apply([](Json& w) { w["integers"]["StampState1"] = 1; }, false);
    Apply(claim("victory:5"), false);
    Apply([](Json& w) { w["integers"].erase("Stamp1_2"); }, false);
    Apply([](Json& w) { w["timestamps"]["LivesRecoveryTime"] = "638712345678901234"; }, false);
    Apply(apply("level:42"), false);
}

TEST_F(WorkingCopyTest, AChangeMadeInsideAnEditLeavesTheOuterEditWhole)
{
    // An edit that reaches the store again (through a hook it calls) while it holds a reference
    // into its working copy: the inner change commits on its own, and the outer one then commits
    // what it wrote through that reference, in memory and on disk alike.
    bool innerRan = false;
    store->Update(
        [&](Json& working) {
            Json& integers = working["integers"];
            store->Update(
                [&](Json& inner) {
                    inner["timestamps"]["LivesRecoveryTime"] = "638712345678901234";
                    innerRan = true;
                },
                false);
            integers["Coin"] = 777;
        },
        true);
    ASSERT_TRUE(innerRan);
    EXPECT_EQ(store->View()["integers"]["Coin"], 777);
    EXPECT_EQ(store->View()["revision"], 2);
    EXPECT_EQ(files->files[LivePath()], testing::EnvelopeOf(store->View()));
    const AccountProfileStore reopened(kDirectory, kOwner, MemoryStorageOn(files));
    EXPECT_TRUE(platform::DeepEqual(reopened.View(), store->View()));

    // The next change starts from that document again.
    model = platform::DeepCopy(store->View());
    Apply([](Json& w) { w["appliedTransactions"].push_back("level:1"); }, false);
}

} // namespace
} // namespace TarvoIntegration
