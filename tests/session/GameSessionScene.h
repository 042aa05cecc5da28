#pragma once

// The whole game scene on a headless engine for the play-session tests: the UI system, the
// shipped assets, a scratch data directory with a local account bound to the player data
// facade, and helpers to press buttons through the input simulator and to run game time.

#include "SessionTestEngine.h"

#include "board/BoardGenerator.h"
#include "platform/engine/input/InputSimulator.h"
#include "platform/engine/ui/UiRect.h"
#include "platform/engine/ui/UiSystem.h"
#include "profile/PlayerData.h"
#include "profile/ProfileFields.h"
#include "session/GameManager.h"
#include "session/GameScene.h"
#include "session/GameView.h"
#include "session/LocalAccount.h"
#include "session/StarRoot.h"
#include "session/UIManager.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace tarvo::test {

// Stands in for the screens layer's flying stars: stars stay in flight until a test lands them.
class StarRootDouble final : public platform::Component, public StarRoot {
public:
    std::int32_t pending = 0;
    std::vector<std::int32_t> spawned;

    [[nodiscard]] std::int32_t PendingStars() const override { return pending; }
    void SetPendingStars(std::int32_t stars) override { pending = stars; }
    void SpawnStar(glm::vec3, std::int32_t combo) override
    {
        spawned.push_back(combo);
        pending += combo;
    }
};

class GameSession : public ::testing::Test {
protected:
    static constexpr double frame = 1.0 / 60.0;

    ScratchDir data;
    SessionTestEngine game{data.path};
    platform::Engine& engine = *game.engine;
    std::unique_ptr<platform::UiSystem> ui = std::make_unique<platform::UiSystem>(engine);
    platform::InputSimulator input{engine.GetInput()};
    GameManager* manager = nullptr;
    StarRootDouble* stars = nullptr;
    std::vector<std::string> dialogs;
    std::vector<std::string> shown;

    void SetUp() override
    {
        TarvoIntegration::PlayerData::ResetStatics();
        GameManager::SetStartupHook(
            [this](GameManager& gm) { LocalAccount::Start(gm, data.path, "tester"); });
        GameScene::SetDecorator([this](platform::Engine& built, GameManager& gm, platform::Node& canvas,
                                    platform::UiRect* target) { AttachStars(built, gm, canvas, target); });
        GameScene::Register(engine);
        engine.LoadScene(GameScene::Name);
        Frames(2);
        manager = GameManager::Existing();
        ASSERT_NE(manager, nullptr);
        UIManager& views = *manager->uiManager;
        views.dialog = [this](std::string_view title, std::string_view message) {
            dialogs.push_back(std::string(title) + " / " + std::string(message));
        };
        const std::pair<ViewHooks*, const char*> recorded[]
            = {{&views.storeView, "store"}, {&views.rwRankView, "rank"},
                {&views.rewardAchievementView, "achievement"}, {&views.unlockStampView, "stamp"},
                {&views.rewardVictoryView, "victory"}, {&views.luckyWheelView, "wheel"}};
        for (const auto& [hooks, name] : recorded) {
            hooks->showView = [this, label = std::string(name)] { shown.push_back(label); };
        }
    }

    // The flying stars of the scene: a double that keeps its stars in flight, unless a fixture of
    // a higher layer brings the real effect.
    virtual void AttachStars(platform::Engine& built, GameManager& gm, platform::Node&, platform::UiRect*)
    {
        stars = &built.CreateNode("Stars").AddComponent<StarRootDouble>();
        gm.starRoot = stars;
        gm.starRootOwner = platform::Ref<platform::Component>(static_cast<platform::Component*>(stars));
    }

    void TearDown() override
    {
        GameManager::SetStartupHook({});
        GameScene::SetDecorator({});
        // The UI system lets go of the engine before the engine goes.
        ui.reset();
        game.engine.reset();
        TarvoIntegration::PlayerData::ResetStatics();
    }

    void Frames(int count)
    {
        for (int i = 0; i < count; ++i) {
            engine.Step(frame);
        }
    }
    void Seconds(double seconds) { Frames(static_cast<int>(seconds * 60.0 + 0.5)); }

    void Tap(const platform::Node& node)
    {
        const platform::ScreenRect area = platform::UiRect::Nearest(node)->ScreenArea();
        const glm::vec2 at{area.x + area.width / 2, area.y + area.height / 2};
        input.PointerDown(at);
        Frames(1);
        input.PointerUp(at);
        Frames(1);
    }
    void Tap(const char* path)
    {
        platform::Node* node = Find(path);
        ASSERT_NE(node, nullptr) << path;
        Tap(*node);
    }
    platform::Node* Find(const char* path) const
    {
        const std::string text(path);
        const auto slash = text.find('/');
        platform::Node* root = engine.FindNode(text.substr(0, slash));
        if (root == nullptr || slash == std::string::npos) {
            return root;
        }
        return root->FindChild(text.substr(slash + 1));
    }

    // Sets profile counters directly, as an earlier session would have left them.
    void SetCounters(std::initializer_list<std::pair<const char*, std::int32_t>> counters)
    {
        ASSERT_TRUE(TarvoIntegration::PlayerData::Update(
            "test",
            [&counters](platform::Json& working) {
                for (const auto& [key, value] : counters) {
                    TarvoIntegration::ProfileFields::SetInteger(working, key, value);
                }
            },
            false, true));
    }
    [[nodiscard]] static std::int32_t Counter(const char* key)
    {
        return TarvoIntegration::PlayerData::GetInt(key, -1);
    }

    // From the home view into the profile's current level, curtain gone.
    void PlayFromHome()
    {
        Seconds(0.2);
        Tap("HomeView/Play");
        Seconds(1.6);
    }
    GameView& View() const { return *manager->uiManager->gameView; }
    LevelRules& Rules() const { return manager->rules; }
};

} // namespace tarvo::test
