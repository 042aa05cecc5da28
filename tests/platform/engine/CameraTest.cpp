/*
 * Checks the camera's mapping between world and screen, its picking rays and the choice of main
 * camera. The fixture sets a 720 x 1280 display and puts the camera at z = 10 facing the origin,
 * so the origin lands at the screen centre (360, 640) with depth 10. Other tests move the camera
 * and compare one mapping with its inverse, which needs no hand-worked positions.
 */
#include "EngineTestSupport.h"

#include "platform/engine/Engine.h"
#include "platform/engine/physics/BoxShape.h"
#include "platform/engine/render/Camera.h"

#include <gtest/gtest.h>

#include <cmath>

namespace platform {
namespace {

using testing::Near;

class CameraTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        engine.GetDisplay().SetSize(720, 1280);
        cameraNode.GetTransform().SetLocalPosition({0, 0, 10});
    }

    Engine engine;
    Node& cameraNode = engine.CreateNode("Main Camera");
    Camera& camera = cameraNode.AddComponent<Camera>();
};

TEST_F(CameraTest, WorldPointsLandOnTheScreenWithYDown)
{
    EXPECT_EQ(engine.MainCamera(), &camera);
    EXPECT_TRUE(Near(camera.WorldToScreen({0, 0, 0}), {360, 640, 10}));
    const glm::vec3 above = camera.WorldToScreen({0, 1, 0});
    const glm::vec3 right = camera.WorldToScreen({1, 0, 0});
    EXPECT_LT(above.y, 640.0f);
    EXPECT_GT(right.x, 360.0f);
    // The top edge of the view at depth d is d * tan(fov / 2) above the axis.
    const float top = 10.0f * std::tan(glm::radians(30.0f));
    // The vertical field of view is 60 degrees, so top is 10 * tan(30), about 5.77, and must land
    // on screen row 0.
    EXPECT_NEAR(camera.WorldToScreen({0, top, 0}).y, 0.0f, 1e-2f);
    EXPECT_LT(camera.WorldToScreen({0, 0, 20}).z, 0.0f) << "behind the camera";
}

TEST_F(CameraTest, ScreenToWorldAndBackAgree)
{
    const glm::vec3 poses[][2]
        = {{{0, 0, 10}, {0, 0, 0}}, {{1, 8, 6}, {-35, 20, 0}}, {{-3, 2, 4}, {10, -80, 15}}};
    // The third value is the depth in front of the camera; without it a screen point would stand
    // for a whole line of world points.
    const glm::vec3 points[] = {{0, 0, 5}, {720, 1280, 7.5f}, {100, 900, 2}, {360, 0, 30}};
    for (const auto& pose : poses) {
        cameraNode.GetTransform().SetLocalPosition(pose[0]);
        cameraNode.GetTransform().SetLocalEuler(pose[1]);
        for (const glm::vec3& screen : points) {
            EXPECT_TRUE(Near(camera.WorldToScreen(camera.ScreenToWorld(screen)), screen, 2e-3f));
        }
    }
}

TEST_F(CameraTest, ARayThroughAScreenPointPassesThroughWhatIsDrawnThere)
{
    cameraNode.GetTransform().SetLocalPosition({1, 8, 6});
    cameraNode.GetTransform().SetLocalEuler({-40, 10, 0});
    const glm::vec3 target{2, 1, -3};
    const glm::vec3 screen = camera.WorldToScreen(target);
    const Ray ray = camera.ScreenPointToRay({screen.x, screen.y});
    EXPECT_NEAR(glm::length(ray.direction), 1.0f, 1e-5f);
    const glm::vec3 toTarget = target - ray.origin;
    // Projecting onto the ray this way gives the nearest point only because the direction has unit
    // length.
    const glm::vec3 closest = ray.origin + ray.direction * glm::dot(toTarget, ray.direction);
    EXPECT_TRUE(Near(closest, target, 1e-3f));
    // Rays start on the near plane. Away from the view axis that is slightly farther than
    // NearClip, hence the wide tolerance.
    EXPECT_NEAR(glm::distance(ray.origin, cameraNode.GetTransform().Position()), camera.NearClip(), 0.1f);

    Node& ware = engine.CreateNode("ware");
    ware.GetTransform().SetLocalPosition(target);
    ware.AddComponent<BoxShape>(glm::vec3(0.5f));
    const auto hit = engine.GetPhysics().CastRay(ray, 100.0f);
    ASSERT_TRUE(hit.has_value());
    EXPECT_EQ(hit->node, &ware);
}

TEST_F(CameraTest, TheMainCameraIsTheFirstActiveOneMarkedMain)
{
    Node& other = engine.CreateNode("other");
    Camera& second = other.AddComponent<Camera>();
    camera.SetMain(false);
    // The second camera was never marked, so a new camera counts as main by default; it was passed
    // over until now because the first one came before it.
    EXPECT_EQ(engine.MainCamera(), &second);
    other.SetActive(false);
    EXPECT_EQ(engine.MainCamera(), nullptr);
}

} // namespace
} // namespace platform
