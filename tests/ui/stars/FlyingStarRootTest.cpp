/*
 * Flies combo stars over the real game scene and checks when they are credited, where their path
 * ends and how points on it are worked out. The fixture sets a startup hook and a scene decorator
 * before loading the scene, and the decorator attaches the star root that the tests use. InitGame
 * then starts a level, after which the main camera must exist. Time moves in steps of a sixtieth
 * of a second, so landings are checked a little after they are due. The path tests call static
 * functions and need no engine.
 */
#include "ui/stars/FlyingStarRoot.h"

#include "platform/engine/Engine.h"
#include "platform/engine/audio/NullAudioDevice.h"
#include "platform/engine/render/Camera.h"
#include "platform/engine/ui/UiLabel.h"
#include "platform/engine/ui/UiRect.h"
#include "platform/engine/ui/UiSystem.h"
#include "profile/PlayerData.h"
#include "session/GameManager.h"
#include "session/GameScene.h"
#include "session/GameView.h"
#include "session/LocalAccount.h"
#include "session/UIManager.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <memory>
#include <random>

namespace tarvo {
namespace {

class FlyingStars : public ::testing::Test {
protected:
    static constexpr double frame = 1.0 / 60.0;

    std::filesystem::path data;
    platform::NullAudioDevice audio;
    std::unique_ptr<platform::Engine> engine;
    std::unique_ptr<platform::UiSystem> ui;
    FlyingStarRoot* stars = nullptr;
    GameManager* manager = nullptr;

    void SetUp() override
    {
        std::random_device seed;
        data = std::filesystem::temp_directory_path() / ("tarvo-stars-" + std::to_string(seed()));
        std::filesystem::create_directories(data);
        TarvoIntegration::PlayerData::ResetStatics();
        engine = std::make_unique<platform::Engine>(platform::EngineOptions{
            .renderer = nullptr, .audio = &audio, .assetsRoot = TARVO_ASSETS_DIR, .dataPath = data});
        ui = std::make_unique<platform::UiSystem>(*engine);
        GameManager::SetStartupHook([this](GameManager& gm) { LocalAccount::Start(gm, data, "stars"); });
        // Must be set before the scene is loaded, because the star root is attached while the
        // scene is being built. The assertion on stars below catches a decorator that did not run.
        GameScene::SetDecorator(
            [this](platform::Engine& built, GameManager& gm, platform::Node& canvas,
                platform::UiRect* target) { stars = &FlyingStarRoot::Attach(built, gm, canvas, target); });
        GameScene::Register(*engine);
        engine->LoadScene(GameScene::Name);
        Frames(2);
        manager = GameManager::Existing();
        ASSERT_NE(manager, nullptr);
        ASSERT_NE(stars, nullptr);
        manager->InitGame();
        Frames(2);
        ASSERT_NE(engine->MainCamera(), nullptr) << "the shelf scene brings the camera";
    }

    // The hook and the decorator are static and capture this fixture, so they are cleared first.
    // The UI system goes before the engine it was built on, and the data directory goes last.
    void TearDown() override
    {
        GameManager::SetStartupHook({});
        GameScene::SetDecorator({});
        ui.reset();
        engine.reset();
        TarvoIntegration::PlayerData::ResetStatics();
        std::error_code ignored;
        std::filesystem::remove_all(data, ignored);
    }

    void Frames(int count)
    {
        for (int i = 0; i < count; ++i) {
            engine->Step(frame);
        }
    }
    // Adding a half rounds to the nearest frame: 1.05 s gives 63 frames. Plain truncation could
    // drop one when the product falls just below a whole number.
    void Seconds(double seconds) { Frames(static_cast<int>(seconds * 60.0 + 0.5)); }
};

// By 1.05 s the first star has landed but nothing is credited. By 1.25 s the third is down too,
// and all three are added together.
TEST_F(FlyingStars, AComboOfThreeIsPendingUntilTheThirdStarLands)
{
    stars->SpawnStar({0.0f, 3.0f, 1.0f}, 3);
    EXPECT_EQ(stars->PendingStars(), 3);
    EXPECT_TRUE(stars->starObj1->ActiveSelf());
    EXPECT_EQ(stars->arcPoint.size(), 20u);
    Seconds(1.05);
    EXPECT_FALSE(stars->starObj1->ActiveSelf()) << "the first star lands after a second";
    EXPECT_TRUE(stars->starObj3->ActiveSelf());
    EXPECT_EQ(manager->rules.inGameStar, 0);
    Seconds(0.2);
    EXPECT_FALSE(stars->starObj3->ActiveSelf());
    EXPECT_EQ(stars->PendingStars(), 0);
    EXPECT_EQ(manager->rules.inGameStar, 3);
    EXPECT_EQ(manager->uiManager->gameView->collectStarTxt->Text(), "3");
}

// The second combo does not join the flight: its 3 stars count at once while the first 2 stay
// pending. When those land, the total is 3 + 2 = 5.
TEST_F(FlyingStars, AComboWhileStarsFlyIsCreditedAtOnce)
{
    stars->SpawnStar({0.0f, 3.0f, 1.0f}, 2);
    Seconds(0.5);
    stars->SpawnStar({0.0f, 3.0f, 1.0f}, 3);
    EXPECT_EQ(manager->rules.inGameStar, 3);
    EXPECT_EQ(stars->PendingStars(), 2);
    Seconds(0.8);
    EXPECT_EQ(manager->rules.inGameStar, 5);
}

TEST_F(FlyingStars, TheStarsEndAtTheCounter)
{
    stars->SpawnStar({0.0f, 3.0f, 1.0f}, 2);
    const glm::vec3 last = stars->arcPoint.back();
    const platform::UiArea target = manager->uiManager->gameView->starTarget->WorldArea();
    const platform::UiArea root = stars->GetNode().GetComponent<platform::UiRect>()->WorldArea();
    // The root covers the canvas and is pivoted at its centre; both are in pixels here.
    const glm::vec2 expected = target.Center() - root.Center();
    // Path points are in the root's own units and the areas are in pixels, so the last point is
    // multiplied by the canvas scale before the two are compared.
    const float scale = stars->GetNode().GetComponent<platform::UiRect>()->Frame().scale.x;
    EXPECT_NEAR(last.x * scale, expected.x, 1.0f);
    EXPECT_NEAR(last.y * scale, expected.y, 1.0f);
}

TEST(FlyingStarPath, LevelStartAndEndGiveAPlainSineArc)
{
    const glm::vec3 a{0.0f, 0.0f, 0.0f};
    // A height difference of 0.05 still counts as level, so the bow is purely vertical. Halfway,
    // the straight line is at 0.025 and a bow of -100 brings the point to -99.975.
    const glm::vec3 b{200.0f, 0.05f, 0.0f};
    EXPECT_NEAR(FlyingStarRoot::SampleParabola(a, b, -100.0f, 0.5f).y, -100.0f + 0.025f, 1e-3f);
    EXPECT_NEAR(FlyingStarRoot::SampleParabola(a, b, 100.0f, 0.5f).x, 100.0f, 1e-3f);
    EXPECT_NEAR(FlyingStarRoot::SampleParabola(a, b, 100.0f, 0.0f).y, 0.0f, 1e-4f);
    // Different heights bow the path sideways to the travel, with the same depth of bow.
    const glm::vec3 up{200.0f, 300.0f, 0.0f};
    // Subtracting the midpoint of the straight line, (100, 150, 0), leaves the bow alone. It must
    // be 100 long and at right angles to the travel.
    const glm::vec3 offset = FlyingStarRoot::SampleParabola(a, up, 100.0f, 0.5f) - up * 0.5f;
    EXPECT_NEAR(glm::length(offset), 100.0f, 1e-2f);
    EXPECT_NEAR(glm::dot(offset, up), 0.0f, 1e-1f);
    EXPECT_EQ(FlyingStarRoot::BetweenP(a, b, 0.5f), (a + b) * 0.5f);
}

TEST(FlyingStarPath, PointAlongMovesAtAnEvenSpeed)
{
    // The legs are 10 and 30 long, 40 in all, so a quarter of the way is 10 units and falls on the
    // corner. Dividing by number of points instead would give (5, 0, 0).
    const std::vector<glm::vec3> path{{0, 0, 0}, {10, 0, 0}, {10, 30, 0}};
    EXPECT_EQ(FlyingStarRoot::PointAlong(path, 0.25f), glm::vec3(10, 0, 0));
    EXPECT_EQ(FlyingStarRoot::PointAlong(path, 1.0f), glm::vec3(10, 30, 0));
    EXPECT_EQ(FlyingStarRoot::PointAlong(path, 0.0f), glm::vec3(0, 0, 0));
}

} // namespace
} // namespace tarvo
