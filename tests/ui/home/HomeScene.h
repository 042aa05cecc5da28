/*
 * Builds a complete game session for each test and tears it down again. SetUp registers the
 * startup hook and the screens before loading the scene, because the session starts during
 * loading; afterwards it finds the manager and the home view and reroutes dialogs and store
 * openings into fields a test can read. Tests then write counters to the profile, tap nodes by
 * path and run frames, and compare the screen with the stored counters and revision. The hook and
 * PlayerData are static, so TearDown has to clear them or they would reach into the next test.
 */
#pragma once

// The whole game scene with the real home screen and the screens around it, on a headless engine:
// a scratch data directory with a real account profile bound to the player data facade, presses
// through the input simulator, game time run frame by frame.

#include "platform/engine/Engine.h"
#include "platform/engine/audio/NullAudioDevice.h"
#include "platform/engine/input/InputSimulator.h"
#include "platform/engine/ui/UiButton.h"
#include "platform/engine/ui/UiImage.h"
#include "platform/engine/ui/UiLabel.h"
#include "platform/engine/ui/UiRect.h"
#include "platform/engine/ui/UiSystem.h"
#include "profile/AccountProfileStore.h"
#include "profile/PlayerData.h"
#include "profile/ProfileFields.h"
#include "session/GameManager.h"
#include "session/GameScene.h"
#include "session/LocalAccount.h"
#include "session/UIManager.h"
#include "ui/home/HomeScreens.h"
#include "ui/home/HomeView.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <random>
#include <string>
#include <vector>

namespace tarvo::test {

// Members depend on one another in order: the directory and the audio device come first, then the
// engine that uses both, then the UI system and the input simulator on top of it. Moving a field
// can break construction.
class HomeScene : public ::testing::Test {
protected:
    static constexpr double frame = 1.0 / 60.0;
    using State = GameManager::GAME_STATE;
    using PlayerData = TarvoIntegration::PlayerData;

    // Made in the initialiser because the engine takes this path when it is constructed, before
    // SetUp runs. Two random numbers keep the directories of parallel runs apart.
    std::filesystem::path data = [] {
        std::random_device seed;
        auto path = std::filesystem::temp_directory_path()
            / ("tarvo-home-" + std::to_string(seed()) + std::to_string(seed()));
        std::filesystem::create_directories(path);
        return path;
    }();
    platform::NullAudioDevice audio;
    // Held by pointer so that TearDown can destroy the engine before the data directory is
    // removed. The `engine` reference below must not be used after that.
    std::unique_ptr<platform::Engine> engineOwner
        = std::make_unique<platform::Engine>(platform::EngineOptions{
            .renderer = nullptr, .audio = &audio, .assetsRoot = TARVO_ASSETS_DIR, .dataPath = data});
    platform::Engine& engine = *engineOwner;
    std::unique_ptr<platform::UiSystem> ui = std::make_unique<platform::UiSystem>(engine);
    platform::InputSimulator input{engine.GetInput()};
    GameManager* manager = nullptr;
    HomeView* home = nullptr;
    std::vector<std::string> dialogs;
    int storeOpened = 0;

    // Runs before the scene is built: a test may seed the profile the session starts on.
    virtual void Seed() { }

    void SetUp() override
    {
        PlayerData::ResetStatics();
        Seed();
        GameManager::SetStartupHook([this](GameManager& gm) { LocalAccount::Start(gm, data, "tester"); });
        HomeScreens::Install();
        GameScene::Register(engine);
        engine.LoadScene(GameScene::Name);
        Frames(2);
        manager = GameManager::Existing();
        ASSERT_NE(manager, nullptr);
        home = engine.FindComponent<HomeView>();
        ASSERT_NE(home, nullptr);
        // Set only after the scene has loaded, so a dialog raised during startup is not recorded
        // in this list. A test that needs one has to install its dialog from the startup hook.
        manager->uiManager->dialog = [this](std::string_view title, std::string_view message) {
            dialogs.push_back(std::string(title) + " / " + std::string(message));
        };
        manager->uiManager->openStoreCatalog = [this] { ++storeOpened; };
    }

    void TearDown() override
    {
        GameManager::SetStartupHook({});
        HomeScreens::Uninstall();
        // The UI system was built on the engine and goes first. The profile statics are dropped
        // next, and the files last.
        ui.reset();
        engineOwner.reset();
        PlayerData::ResetStatics();
        // With an error code, a failed removal does not throw out of TearDown.
        std::error_code ignored;
        std::filesystem::remove_all(data, ignored);
    }

    void Frames(int count)
    {
        for (int i = 0; i < count; ++i) {
            engine.Step(frame);
        }
    }
    // The added 0.5 rounds to the nearest frame: 0.2 seconds give 12.5, cut to 12 frames. Without
    // it a product just under a whole number would lose a frame.
    void Seconds(double seconds) { Frames(static_cast<int>(seconds * 60.0 + 0.5)); }

    // Presses the centre of the nearest UI rectangle. Down and up fall in separate frames so that
    // the engine sees a press and then a release; one tap thus costs two frames of game time.
    void Tap(const platform::Node& node)
    {
        const platform::ScreenRect area = platform::UiRect::Nearest(node)->ScreenArea();
        const glm::vec2 at{area.x + area.width / 2, area.y + area.height / 2};
        input.PointerDown(at);
        Frames(1);
        input.PointerUp(at);
        Frames(1);
    }
    // The part before the first slash names a root node and the rest is a path below it:
    // "HomeView/Slider/HomePage/Play" looks up HomeView, then "Slider/HomePage/Play". Without a
    // slash the whole string is the root's name.
    platform::Node* Find(const std::string& path) const
    {
        const auto slash = path.find('/');
        platform::Node* root = engine.FindNode(path.substr(0, slash));
        if (root == nullptr || slash == std::string::npos) {
            return root;
        }
        return root->FindChild(path.substr(slash + 1));
    }
    void Tap(const std::string& path)
    {
        platform::Node* node = Find(path);
        ASSERT_NE(node, nullptr) << path;
        Tap(*node);
    }

    // Profile counters as an earlier session left them (one committed change).
    static void SetCounters(std::initializer_list<std::pair<std::string, std::int32_t>> counters)
    {
        // All pairs go through a single Update, so screens that follow the profile see them
        // together and never half of them.
        ASSERT_TRUE(PlayerData::Update(
            "test",
            [&counters](platform::Json& working) {
                for (const auto& [key, value] : counters) {
                    TarvoIntegration::ProfileFields::SetInteger(working, key, value);
                }
            },
            false, true));
    }
    [[nodiscard]] static std::int32_t Counter(const std::string& key) { return PlayerData::GetInt(key, -1); }
    // Equal values before and after an action show that it committed nothing, even where no
    // counter reveals it.
    [[nodiscard]] static std::int64_t Revision()
    {
        return PlayerData::Store()->Snapshot().at("revision").get<std::int64_t>();
    }
    // Home again, as after a level: the pages are laid out and initialised once more.
    void BackHome()
    {
        // The state is set by hand rather than by finishing a level, so a test can also call this
        // while already at home, to have the pages take up counters it has just written.
        manager->currentState = State::IN_HOME;
        manager->RefreshProjection();
        manager->uiManager->homeView.InitView();
        manager->uiManager->homeView.ShowView();
        Seconds(0.2);
    }
};

} // namespace tarvo::test
