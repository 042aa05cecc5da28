// The simulator's check reads every profile back from its file: a profile that no longer reads
// back, or whose coins do not match what was granted and spent, is named.

#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "bot/EconomySim.h"
#include "profile/AccountProfileStore.h"
#include "profile/ProfileFields.h"

namespace {

namespace fs = std::filesystem;
using tarvo::EconomySim;

// A folder of its own for each test, emptied before and removed after. The process id in the name
// keeps test programs running side by side apart. Declare it before the simulator, so that it is
// destroyed last and the files outlive their user.
struct SimFolder {
    fs::path path = fs::temp_directory_path() / ("tarvo-economy-test-" + std::to_string(::getpid()));
    SimFolder()
    {
        fs::remove_all(path);
        fs::create_directories(path);
    }
    ~SimFolder() { fs::remove_all(path); }
};

// Small enough to run quickly, with a fixed seed so that runs repeat. Three players are enough for
// the owners 1 and 2 that the tests tamper with.
EconomySim::Options Small()
{
    EconomySim::Options options;
    options.players = 3;
    options.days = 2;
    options.seed = 11;
    return options;
}

TEST(EconomySim, ChecksOkAfterPlayAndNamesAProfileChangedBehindItsBack)
{
    SimFolder folder;
    EconomySim sim(TARVO_ASSETS_DIR, folder.path, Small());
    sim.Start();
    const EconomySim::Day first = sim.PlayDay(0);
    EXPECT_GT(first.attempts, 0);
    EXPECT_GE(first.attempts, first.won);
    EconomySim::Verdict verdict = sim.Check();
    EXPECT_TRUE(verdict.ok) << verdict.owner << " " << verdict.reason;
    // The 300 is the total over all three players, and the next check balances it: coins held must
    // equal the start plus what the day brought in minus what it took out.
    EXPECT_EQ(verdict.coinsAtStart, 300);
    EXPECT_EQ(verdict.coinsHeld, verdict.coinsAtStart + first.coinsIn - first.coinsOut);

    // Coins granted outside the game: the check names that player.
    {
        // Seven coins go straight into the profile through a second store, so no grant in the
        // simulator accounts for them. The file stays readable, which leaves the coin balance as
        // the only thing to object to. The block ends the store's life before the check reads.
        TarvoIntegration::AccountProfileStore store(folder.path.string(), EconomySim::OwnerOf(1));
        store.Update(
            [](platform::Json& working) {
                TarvoIntegration::ProfileFields::SetInteger(
                    working, "Coin", TarvoIntegration::ProfileFields::Integer(working, "Coin") + 7);
            },
            false);
    }
    verdict = sim.Check();
    EXPECT_FALSE(verdict.ok);
    EXPECT_EQ(verdict.owner, EconomySim::OwnerOf(1));
    EXPECT_NE(verdict.reason.find("coins"), std::string::npos) << verdict.reason;
}

TEST(EconomySim, ATornProfileFileFailsTheCheck)
{
    SimFolder folder;
    EconomySim sim(TARVO_ASSETS_DIR, folder.path, Small());
    sim.Start();
    static_cast<void>(sim.PlayDay(0));
    const TarvoIntegration::AccountProfileStore store(folder.path.string(), EconomySim::OwnerOf(2));
    // Replaces the whole profile with the opening of a JSON object. The unnamed stream closes at
    // the end of this statement, so the broken text is on disk before the check runs.
    std::ofstream(store.FilePath(), std::ios::trunc) << "{\"sha256\":";
    const EconomySim::Verdict verdict = sim.Check();
    EXPECT_FALSE(verdict.ok);
    EXPECT_EQ(verdict.owner, EconomySim::OwnerOf(2));
    EXPECT_NE(verdict.reason.find("backup"), std::string::npos) << verdict.reason;
}

} // namespace
