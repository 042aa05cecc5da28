#pragma once

// The facade tests run a real AccountProfileStore on the real disk, in a fresh temporary
// directory per test, bound to PlayerData. Its storage is the real atomic one wrapped so that a
// test can make the next commits fail, and every hook the facade calls out through (toasts, cloud
// saves, Changed and Failed) is recorded.

#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>
#include <unistd.h>

#include "platform/Errors.h"
#include "platform/Json.h"
#include "platform/LogCapture.h"
#include "platform/Random.h"
#include "profile/AccountProfileStore.h"
#include "profile/AtomicProfileStorage.h"
#include "profile/IProfileStorage.h"
#include "profile/PlayerData.h"
#include "profile/PlayerProfile.h"

namespace TarvoIntegration::facadetest {

// The real file layer, with a switch that makes commits fail the way a full or broken disk does.
class SwitchableStorage final : public IProfileStorage {
public:
    explicit SwitchableStorage(std::shared_ptr<bool> failCommits)
        : fail(std::move(failCommits))
    {
    }

    bool Exists(const std::string& path) override { return files.Exists(path); }
    std::string Read(const std::string& path) override { return files.Read(path); }
    void Commit(const std::string& path, std::string_view contents) override
    {
        if (*fail) {
            throw platform::IoError("The device is full.");
        }
        files.Commit(path, contents);
    }

private:
    AtomicProfileStorage files;
    std::shared_ptr<bool> fail;
};

struct CloudSave {
    std::string reason;
    bool urgent = false;

    friend bool operator==(const CloudSave&, const CloudSave&) = default;
    friend std::ostream& operator<<(std::ostream& out, const CloudSave& save)
    {
        return out << save.reason << (save.urgent ? " (urgent)" : "");
    }
};

struct Toast {
    std::string message;
    std::int64_t coins = 0;
    bool enqueued = false;
    float seconds = 0;

    friend bool operator==(const Toast&, const Toast&) = default;
    friend std::ostream& operator<<(std::ostream& out, const Toast& toast)
    {
        return out << "toast \"" << toast.message << "\" coins " << toast.coins
                   << (toast.enqueued ? " queued" : "");
    }
};

inline Toast TextToast(std::string message, float seconds)
{
    return Toast{std::move(message), 0, false, seconds};
}

// enqueued: raised through EnqueueCoinGain rather than CoinGain.
inline Toast CoinToast(std::int64_t coins, bool enqueued = false)
{
    return Toast{"", coins, enqueued, 0};
}

inline constexpr const char* kFacadeOwner = "player-1";

class FacadeFixture : public ::testing::Test {
protected:
    void SetUp() override
    {
        root = std::filesystem::temp_directory_path()
            / ("tarvo-facade-" + std::to_string(::getpid()) + "-" + std::to_string(runs++));
        std::filesystem::remove_all(root);

        PlayerData::ResetStatics();
        PlayerData::SetFeedback(FeedbackHooks{
            .Show = [this](std::string_view message,
                        float seconds) { toasts.push_back(TextToast(std::string(message), seconds)); },
            .CoinGain = [this](std::int64_t coins) { toasts.push_back(CoinToast(coins)); },
            .EnqueueCoinGain = [this](std::int64_t coins) { toasts.push_back(CoinToast(coins, true)); },
        });
        PlayerData::SetSaveCloud([this](std::string_view reason, bool urgent) {
            saves.push_back(CloudSave{std::string(reason), urgent});
        });
        PlayerData::Changed().Subscribe([this] { ++changed; });
        PlayerData::Failed().Subscribe([this] { ++failed; });

        FreshAccount();
    }

    // A new account in a directory of its own, bound and ready, with healthy storage.
    void FreshAccount()
    {
        directory = root / std::to_string(accounts++);
        std::filesystem::create_directories(directory);
        *failCommits = false;
        store = OpenStore();
        PlayerData::Bind(store);
        PlayerData::Ready();
        Forget();
    }

    void TearDown() override
    {
        PlayerData::ResetStatics();
        PlayerData::SetFeedback({});
        store.reset();
        std::filesystem::remove_all(root);
    }

    std::shared_ptr<AccountProfileStore> OpenStore()
    {
        return std::make_shared<AccountProfileStore>(
            directory.string(), kFacadeOwner, std::make_unique<SwitchableStorage>(failCommits));
    }

    // The document as the disk holds it, read by a second store.
    platform::Json OnDisk() { return AccountProfileStore(directory.string(), kFacadeOwner).Snapshot(); }

    static std::int64_t Integer(const platform::Json& profile, std::string_view key)
    {
        return profile.at("integers").at(std::string(key)).get<std::int64_t>();
    }

    std::int64_t Counter(std::string_view key) const { return Integer(store->Snapshot(), key); }
    std::int64_t Revision() const { return store->Snapshot().at("revision").get<std::int64_t>(); }

    // Sets counters directly through a committed change, then forgets what that change told.
    void Seed(std::initializer_list<std::pair<std::string_view, std::int32_t>> counters)
    {
        store->Update(
            [&](platform::Json& working) {
                for (const auto& [key, value] : counters) {
                    working["integers"][std::string(key)] = value;
                }
            },
            true);
        Forget();
    }

    void Forget()
    {
        toasts.clear();
        saves.clear();
        changed = 0;
        failed = 0;
        log.Clear();
    }

    static std::vector<Toast> SaveToast()
    {
        return {TextToast("Unable to save progress. Please try again.", 2.5f)};
    }

    inline static int runs = 0;
    std::filesystem::path root;
    std::filesystem::path directory;
    int accounts = 0;
    std::shared_ptr<bool> failCommits = std::make_shared<bool>(false);
    std::shared_ptr<AccountProfileStore> store;
    std::vector<Toast> toasts;
    std::vector<CloudSave> saves;
    int changed = 0;
    int failed = 0;
    platform::LogCapture log;
};

// Settings that never hand out a spin or victory reward nor a rank reward in a short test.
inline constexpr ProgressSettings kQuietSettings{
    .luckySpinProgressMax = 1000, .rewardVictoryProgressMax = 1000, .rankStep = 1000, .rankRewardBonus = 50};

} // namespace TarvoIntegration::facadetest
