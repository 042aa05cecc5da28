/*
 * Checks the one-time import of an older build's stored values into an account's profile, working
 * on real files in a temporary directory. A typical test fills an in-memory reader, opens a store
 * for an owner and runs the import, then looks at the store's snapshot, the claim file and the
 * profile file. The claim reaches the disk before the profile does, so it settles which owner gets
 * the values and lets a stopped import finish later. Conversion and the list of collectible keys
 * are also tested without a store.
 */
#include "profile/LegacyAccountArchive.h"
#include "profile/AccountProfileStore.h"
#include "profile/AtomicProfileStorage.h"
#include "profile/ILegacyProfileReader.h"
#include "profile/LegacyProfileMigration.h"
#include "profile/PlayerProfile.h"

#include "platform/Errors.h"
#include "platform/Json.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <random>
#include <sstream>
#include <string>
#include <vector>

namespace TarvoIntegration::testing {
namespace {

// The preference store of an older build, as a map.
class MapReader final : public ILegacyProfileReader {
public:
    // The transparent comparator lets the maps be searched with a string_view directly, without
    // building a std::string.
    std::map<std::string, std::int32_t, std::less<>> integers;
    std::map<std::string, std::string, std::less<>> texts;

    // Tells an absent key from a stored zero or empty text, which the two getters below return
    // alike.
    bool HasKey(std::string_view key) override { return integers.contains(key) || texts.contains(key); }
    std::int32_t GetInt(std::string_view key) override
    {
        const auto found = integers.find(key);
        return found == integers.end() ? 0 : found->second;
    }
    std::string GetString(std::string_view key) override
    {
        const auto found = texts.find(key);
        return found == texts.end() ? std::string() : found->second;
    }
};

// A profile commit that never happens: the power goes between the claim and the profile.
class PowerCutStorage final : public IProfileStorage {
public:
    bool Exists(const std::string& path) override { return real.Exists(path); }
    std::string Read(const std::string& path) override { return real.Read(path); }
    // Raises before anything is written, while Exists and Read still reach the real storage, so a
    // store opens normally and fails only when it commits.
    void Commit(const std::string&, std::string_view) override { throw platform::IoError("power cut"); }

private:
    AtomicProfileStorage real;
};

// A file that cannot be opened gives an empty text rather than an error; in this fixture the JSON
// parse of the result then raises.
std::string ReadAll(const std::filesystem::path& file)
{
    std::ifstream in(file, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

class LegacyImportTest : public ::testing::Test {
protected:
    std::filesystem::path dir;
    MapReader legacy;
    // Stamp 1 with items 1 and 2 and milestones 5 and 6 give seven keys, among them Stamp1_2,
    // GotReward5 and GotReward6, which the tests below set.
    std::vector<std::string> keys = LegacyAccountArchive::CollectibleKeys(
        std::vector<int>{1}, std::vector<int>{1, 2}, std::vector<int>{5, 6});

    void SetUp() override
    {
        std::random_device seed;
        // The random suffix keeps runs apart, so one does not find another's claim or profiles.
        dir = std::filesystem::temp_directory_path() / ("tarvo-legacy-" + std::to_string(seed()));
        std::filesystem::create_directories(dir);
    }
    void TearDown() override { std::filesystem::remove_all(dir); }

    // Builds a new store from what is on disk, so opening the same owner again stands for a
    // restart.
    AccountProfileStore Open(const std::string& owner) const
    {
        return AccountProfileStore(dir.string(), owner);
    }
    void Import(AccountProfileStore& store)
    {
        LegacyAccountArchive::ImportOnce(dir.string(), store, legacy, keys);
    }
    platform::Json Claim() const
    {
        // The claim is an envelope whose payload is itself JSON text, hence the second parse. The
        // digest is not checked here.
        const platform::Json envelope = platform::Json::parse(ReadAll(dir / "legacy-claim.json"));
        return platform::Json::parse(envelope.at("payload").get<std::string>());
    }
    static std::int64_t Integer(const platform::Json& doc, const char* key)
    {
        // Using at() makes a missing counter raise instead of reading as zero.
        return doc.at("integers").at(key).get<std::int64_t>();
    }
};

TEST_F(LegacyImportTest, TheFirstAccountTakesTheLegacyProgressOnce)
{
    legacy.integers = {{"Level", 12}, {"Coin", 300}, {"Stamp1_2", 1}};
    legacy.texts = {{"LivesRecoveryTime", "638000000000000000"}};
    AccountProfileStore alice = Open("alice");
    Import(alice);
    const platform::Json doc = alice.Snapshot();
    EXPECT_EQ(Integer(doc, "Level"), 12);
    EXPECT_EQ(Integer(doc, "Coin"), 300);
    EXPECT_EQ(Integer(doc, "Stamp1_2"), 1);
    EXPECT_EQ(doc.at("timestamps").at("LivesRecoveryTime"), "638000000000000000");
    EXPECT_TRUE(doc.at("legacyMigrated").get<bool>());
    EXPECT_TRUE(doc.at("hasProgress").get<bool>());
    EXPECT_TRUE(std::filesystem::exists(alice.FilePath()));

    const platform::Json claim = Claim();
    EXPECT_EQ(claim.at("ownerId"), "alice");
    EXPECT_EQ(claim.at("legacyRaw").at("integers").at("Level"), 12);
    EXPECT_EQ(claim.at("legacyRaw").at("timestamps").at("LivesRecoveryTime"), "638000000000000000");
    EXPECT_FALSE(claim.at("legacyMilestone5Ambiguous").get<bool>());

    // A second account on the same device gets nothing, and keeps no mark of the import.
    AccountProfileStore bob = Open("bob");
    // The claim already names alice, so this call returns without an error and without committing
    // anything for bob.
    Import(bob);
    EXPECT_EQ(Integer(bob.Snapshot(), "Level"), 1);
    EXPECT_FALSE(bob.Snapshot().at("legacyMigrated").get<bool>());
    EXPECT_FALSE(std::filesystem::exists(bob.FilePath()));

    // The first account again: already migrated, nothing changes.
    AccountProfileStore again = Open("alice");
    // An accepted update raises the revision by one, so an equal revision afterwards shows that
    // the second import committed nothing.
    const std::int64_t revision = again.Snapshot().at("revision").get<std::int64_t>();
    Import(again);
    EXPECT_EQ(again.Snapshot().at("revision").get<std::int64_t>(), revision);
}

TEST_F(LegacyImportTest, ANewAccountWithoutLegacyValuesIsMarkedAndClaimed)
{
    AccountProfileStore alice = Open("alice");
    Import(alice);
    EXPECT_TRUE(alice.Snapshot().at("legacyMigrated").get<bool>());
    // The migration mark is set without counting as progress.
    EXPECT_FALSE(alice.Snapshot().at("hasProgress").get<bool>());
    EXPECT_EQ(Claim().at("ownerId"), "alice");
}

struct ConvertRow {
    const char* name;
    std::map<std::string, std::int32_t, std::less<>> integers;
    bool hasProgress;
    // The level expected after conversion, which can differ from the legacy one: a stored 0
    // becomes 1.
    std::int64_t level;
};

TEST_F(LegacyImportTest, ConvertCountsOnlyRealProgress)
{
    const std::vector<ConvertRow> rows{
        {"nothing", {}, false, 1},
        {"level and coins", {{"Level", 12}, {"Coin", 300}}, true, 12},
        {"default coins alone", {{"Coin", 100}}, false, 1},
        {"level zero becomes one", {{"Level", 0}}, false, 1},
        {"hearts do not count", {{"Heart", 3}}, false, 1},
        {"a collectible counts", {{"GotReward6", 1}}, true, 1},
    };
    for (const ConvertRow& row : rows) {
        // Replaces the whole map, so no value of the previous row leaks into this one.
        legacy.integers = row.integers;
        const platform::Json doc = LegacyProfileMigration::Convert("alice", legacy, keys);
        EXPECT_EQ(doc.at("hasProgress").get<bool>(), row.hasProgress) << row.name;
        EXPECT_EQ(Integer(doc, "Level"), row.level) << row.name;
        EXPECT_EQ(Integer(doc, "FirstOpen"), 1) << row.name;
    }
}

TEST_F(LegacyImportTest, ConvertRefusesWhatTheProfileCannotHold)
{
    std::vector<std::string> bogus = keys;
    bogus.emplace_back("Bogus");
    try {
        // The reader is still empty here, so the refusal comes from the key list alone and not
        // from a stored value.
        static_cast<void>(LegacyProfileMigration::Convert("alice", legacy, bogus));
        ADD_FAILURE() << "an unknown key was taken";
    } catch (const platform::FormatError& error) {
        EXPECT_STREQ(error.what(), "Unknown legacy field.");
    }
    // Nine lives against a maximum of five must be refused, not cut down to five.
    legacy.integers = {{"Lives", 9}, {"MaxLives", 5}};
    EXPECT_THROW(static_cast<void>(LegacyProfileMigration::Convert("alice", legacy, keys)), platform::Error);
}

TEST_F(LegacyImportTest, TheAmbiguousFifthMilestoneAlsoGrantsTheSixth)
{
    // Only the fifth milestone is stored, yet both end up granted and the claim records the
    // ambiguity.
    legacy.integers = {{"GotReward5", 1}};
    AccountProfileStore alice = Open("alice");
    Import(alice);
    EXPECT_EQ(Integer(alice.Snapshot(), "GotReward5"), 1);
    EXPECT_EQ(Integer(alice.Snapshot(), "GotReward6"), 1);
    EXPECT_TRUE(Claim().at("legacyMilestone5Ambiguous").get<bool>());
}

TEST_F(LegacyImportTest, AnAccountWithItsOwnProgressKeepsIt)
{
    legacy.integers = {{"Level", 12}};
    AccountProfileStore alice = Open("alice");
    // The account's own level 4 is lower than the legacy 12, so an import that kept the higher
    // value would be caught.
    alice.Update([](platform::Json& doc) { doc["integers"]["Level"] = 4; }, true);
    Import(alice);
    EXPECT_EQ(Integer(alice.Snapshot(), "Level"), 4);
    EXPECT_TRUE(alice.Snapshot().at("legacyMigrated").get<bool>());
    // The claim's profile holds what the account kept, 4, not the legacy 12.
    EXPECT_EQ(Integer(Claim().at("profile"), "Level"), 4);
}

TEST_F(LegacyImportTest, AClaimWithAWrongDigestImportsNothing)
{
    legacy.integers = {{"Level", 12}};
    {
        AccountProfileStore alice = Open("alice");
        Import(alice);
    }
    platform::Json envelope = platform::Json::parse(ReadAll(dir / "legacy-claim.json"));
    // Only the digest changes and the payload stays readable, so the refusal must come from
    // comparing the two.
    envelope["sha256"] = std::string(64, '0');
    std::ofstream(dir / "legacy-claim.json", std::ios::trunc) << platform::WriteCompact(envelope);
    // With its profile in place the account would count as already migrated and the import would
    // change nothing anyway.
    std::filesystem::remove(Open("alice").FilePath());

    AccountProfileStore alice = Open("alice");
    try {
        Import(alice);
        ADD_FAILURE() << "a damaged claim was read";
    } catch (const platform::FormatError& error) {
        EXPECT_STREQ(error.what(), "Legacy archive checksum mismatch.");
    }
    // The refused import leaves the store at a new profile's level, and no file is written.
    EXPECT_EQ(Integer(alice.Snapshot(), "Level"), 1);
    EXPECT_FALSE(std::filesystem::exists(alice.FilePath()));
}

TEST_F(LegacyImportTest, AStopBetweenClaimAndProfileIsFinishedAtTheNextStart)
{
    legacy.integers = {{"Level", 12}, {"Coin", 300}};
    {
        AccountProfileStore alice(dir.string(), "alice", std::make_unique<PowerCutStorage>());
        EXPECT_THROW(Import(alice), platform::IoError);
        // The claim exists although the profile commit failed, which shows the order of the two
        // writes.
        EXPECT_TRUE(std::filesystem::exists(dir / "legacy-claim.json"));
        EXPECT_FALSE(std::filesystem::exists(alice.FilePath()));
    }
    // The next start: the legacy values are gone by now (a device cleaned up), the claim holds them.
    legacy.integers.clear();
    AccountProfileStore alice = Open("alice");
    Import(alice);
    // The reader is empty now, so 12 and 300 can only come from the claim.
    EXPECT_EQ(Integer(alice.Snapshot(), "Level"), 12);
    EXPECT_EQ(Integer(alice.Snapshot(), "Coin"), 300);
    EXPECT_TRUE(std::filesystem::exists(alice.FilePath()));
}

TEST_F(LegacyImportTest, ARecoveringStoreIsLeftAlone)
{
    {
        AccountProfileStore alice = Open("alice");
        // Two commits are needed: the first leaves no backup, the second turns the first
        // generation into one. Once the live file is damaged, the store opens from that backup and
        // asks for recovery.
        alice.Update([](platform::Json&) {}, true);
        alice.Update([](platform::Json&) {}, true);
    }
    std::ofstream(Open("alice").FilePath(), std::ios::trunc) << "damaged";
    AccountProfileStore alice = Open("alice");
    ASSERT_TRUE(alice.RequiresRecovery());
    legacy.integers = {{"Level", 12}};
    Import(alice);
    // No claim was made, so the legacy values are not yet bound to an owner.
    EXPECT_FALSE(std::filesystem::exists(dir / "legacy-claim.json"));
}

TEST(LegacyCollectibleKeysTest, StampsThenAlbumItemsThenMilestones)
{
    // The comparison is sensitive to order. Stamp 3 gives three keys of its own, then one for each
    // of its two items, and milestone 7 adds the sixth.
    EXPECT_EQ(LegacyAccountArchive::CollectibleKeys(
                  std::vector<int>{3}, std::vector<int>{1, 2}, std::vector<int>{7}),
        (std::vector<std::string>{
            "StampState3", "StampProgress3", "IsStampClaim3", "Stamp3_1", "Stamp3_2", "GotReward7"}));
}

} // namespace
} // namespace TarvoIntegration::testing
