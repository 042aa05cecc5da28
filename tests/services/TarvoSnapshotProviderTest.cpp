/*
 * Checks how account profiles are turned into snapshot text and taken back, on a real store in a
 * temporary folder. The provider asks for its store through a callback at each use, so clearing or
 * replacing the fixture's store changes what it works on. Bind on the same folder stands for a
 * restart, and with another owner for a change of account. Refusals are told apart by the text of
 * the exception.
 */
#include "services/TarvoSnapshotProvider.h"

#include "platform/Errors.h"
#include "platform/Json.h"
#include "profile/AccountProfileStore.h"
#include "profile/PlayerProfile.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <random>
#include <sstream>
#include <string>

namespace TarvoIntegration::testing {
namespace {

// An absent fixture file gives an empty string, so it shows up as a failure in the test that uses
// it and not here.
std::string Fixture(const char* name)
{
    std::ifstream in(std::filesystem::path(TARVO_FIXTURES_DIR) / "profile" / name, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

class SnapshotProviderTest : public ::testing::Test {
protected:
    std::filesystem::path dir;
    std::shared_ptr<AccountProfileStore> store;
    std::unique_ptr<TarvoSnapshotProvider> provider;

    void SetUp() override
    {
        std::random_device seed;
        dir = std::filesystem::temp_directory_path() / ("tarvo-snapshot-" + std::to_string(seed()));
        Bind("player-7");
    }
    void TearDown() override { std::filesystem::remove_all(dir); }
    // Leaves the folder alone, so binding the same owner again reads what the earlier store left
    // on disk.
    void Bind(const std::string& owner)
    {
        store = std::make_shared<AccountProfileStore>(dir.string(), owner);
        provider = std::make_unique<TarvoSnapshotProvider>([this] { return store; });
    }
};

// Returns a fixed text when nothing is thrown, so a refusal that does not happen fails the
// comparison with a readable message.
template <class Call> std::string MessageOf(Call call)
{
    try {
        call();
    } catch (const std::exception& error) {
        return error.what();
    }
    return "no error";
}

TEST_F(SnapshotProviderTest, NeedsAnAccountSource)
{
    EXPECT_THROW(TarvoSnapshotProvider(TarvoSnapshotProvider::AccountSource{}), platform::ArgumentError);
    // An empty callback is refused at construction, but a callback that yields no store can be
    // noticed only when a snapshot is asked for.
    store.reset();
    EXPECT_EQ(
        MessageOf([this] { static_cast<void>(provider->BuildSnapshot()); }), "No account profile is bound.");
}

TEST_F(SnapshotProviderTest, TheEmptySnapshotChangesNothing)
{
    const std::string before = provider->BuildSnapshot();
    EXPECT_EQ(provider->MigrateSnapshot("{}"), "{}");
    provider->ApplySnapshot("{}");
    EXPECT_FALSE(provider->HasPersistableData("{}"));
    EXPECT_EQ(provider->BuildSnapshot(), before);
    // Not even building a snapshot writes the profile file; an untouched account leaves nothing on
    // disk.
    EXPECT_FALSE(std::filesystem::exists(store->FilePath()));
}

TEST_F(SnapshotProviderTest, AnOlderSnapshotComesBackAsTodaysVersion)
{
    const platform::Json migrated
        = platform::Json::parse(provider->MigrateSnapshot(Fixture("v1_with_intent.json")));
    EXPECT_EQ(migrated.at("schemaVersion"), PlayerProfile::SchemaVersion);
    // Migration raises the schema version but keeps the snapshot's own revision.
    EXPECT_EQ(migrated.at("revision"), 9);
    EXPECT_TRUE(provider->HasPersistableData(Fixture("v1_with_intent.json")));
}

TEST_F(SnapshotProviderTest, AnotherAccountsSnapshotIsRefused)
{
    // The fixture belongs to player-7, so each call must refuse it for this owner.
    Bind("player-8");
    const std::string other = Fixture("v1_with_intent.json");
    EXPECT_EQ(
        MessageOf([&] { static_cast<void>(provider->MigrateSnapshot(other)); }), "Profile account mismatch.");
    EXPECT_EQ(MessageOf([&] { static_cast<void>(provider->HasPersistableData(other)); }),
        "Profile account mismatch.");
    EXPECT_EQ(MessageOf([&] { provider->ApplySnapshot(other); }), "Profile account mismatch.");
    EXPECT_FALSE(std::filesystem::exists(store->FilePath()));
}

TEST_F(SnapshotProviderTest, ApplyingASnapshotEndsRecovery)
{
    // The updates change no value; they are there to put a profile on disk that can then be
    // damaged.
    store->Update([](platform::Json&) {}, true);
    store->Update([](platform::Json&) {}, true);
    std::ofstream(store->FilePath(), std::ios::trunc) << "damaged";
    // A new store has to open the file, since the old one read it before it was damaged.
    Bind("player-7");
    ASSERT_TRUE(store->RequiresRecovery());
    EXPECT_EQ(
        MessageOf([this] { static_cast<void>(provider->BuildSnapshot()); }), "Profile recovery is required.");

    // Applying is allowed during recovery although building is not: a complete snapshot replaces
    // the damaged profile, while building would need to read it.
    provider->ApplySnapshot(Fixture("v1_with_intent.json"));
    EXPECT_FALSE(store->RequiresRecovery());
    const platform::Json now = platform::Json::parse(provider->BuildSnapshot());
    EXPECT_EQ(now.at("integers").at("Level"), 3);
    EXPECT_EQ(now.at("revision"), 9);
}

} // namespace
} // namespace TarvoIntegration::testing
