// The profile facade's messages reach the presenter once it is installed: coin gains of
// committed changes, the save toast of refused ones, and nothing left over from a stopped session.

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <unistd.h>

#include "FeedbackScene.h"
#include "profile/AccountProfileStore.h"

namespace tarvo::testing {
namespace {

using TarvoIntegration::AccountProfileStore;
using TarvoIntegration::PlayerData;

// Runs a real profile store in a temporary directory and checks which toasts its changes raise.
// The base SetUp resets PlayerData and installs the presenter before the store is bound and made
// ready. TearDown lets go of the store before its directory is deleted and uninstalls the
// presenter last.
class FeedbackFromProfile : public FeedbackScene {
protected:
    void SetUp() override
    {
        FeedbackScene::SetUp();
        // The process id keeps test processes running side by side out of each other's files; the
        // removal below clears what an earlier process with the same id may have left.
        directory = std::filesystem::temp_directory_path() / ("tarvo-feedback-" + std::to_string(::getpid()));
        std::filesystem::remove_all(directory);
        store = std::make_shared<AccountProfileStore>(directory.string(), "player-7");
        PlayerData::Bind(store);
        PlayerData::Ready();
    }
    void TearDown() override
    {
        PlayerData::ResetStatics();
        store.reset();
        std::filesystem::remove_all(directory);
        FeedbackScene::TearDown();
    }

    std::filesystem::path directory;
    std::shared_ptr<AccountProfileStore> store;
};

TEST_F(FeedbackFromProfile, CommittedCoinsAndRefusedChangesShowTheirToasts)
{
    const double start = Now();
    ASSERT_TRUE(PlayerData::Add("Coin", 30));
    // 0.2 s is inside the merge window, so the gains of 30 and 20 become one toast.
    Advance(0.2);
    ASSERT_TRUE(PlayerData::Add("Coin", 20));
    EXPECT_EQ(ActiveDisplay(), "coin +50");

    EXPECT_FALSE(PlayerData::Add("Coin", -1000));
    ASSERT_EQ(Presenter().Waiting().size(), 1u);
    EXPECT_EQ(Presenter().Waiting().front().Display(), "Unable to save progress. Please try again.");
    EXPECT_EQ(Presenter().Waiting().front().Options.Duration, 2.5f);

    // The merge at 0.2 s restarted the coin toast at 0.2 - 0.15 = 0.05 s, so it ends at 0.05 +
    // 2.85 = 2.9 s and the save toast has the screen by 3.2 s.
    AdvanceTo(start, 3.2);
    EXPECT_EQ(ActiveDisplay(), "Unable to save progress. Please try again.");
}

TEST_F(FeedbackFromProfile, ToastsOfAStoppedSessionDisappear)
{
    ASSERT_TRUE(PlayerData::Add("Coin", 30));
    PlayerData::PaymentCommitted(store.get(), 200, true);
    // The payment's 200 coins merge with the 30 just added, as no time has passed between them.
    EXPECT_EQ(ActiveDisplay(), "coin +230");
    PlayerData::PaymentStorageFailed();
    Advance(1.0 / 60);
    EXPECT_EQ(ActiveDisplay(), "none");
}

} // namespace
} // namespace tarvo::testing
