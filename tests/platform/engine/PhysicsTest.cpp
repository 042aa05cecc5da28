/*
 * Casts rays at box shapes placed on scene nodes and checks which box is hit, where and how far
 * away. A helper builds a node with a position, a layer and a box, and most tests cast the same
 * ray along negative z. Layers, activity, removal, rotation, parent scale and a start inside a box
 * each change the expected hit. Most casts come right after the scene is changed, with no engine
 * step in between.
 */
#include "EngineTestSupport.h"

#include "platform/Errors.h"
#include "platform/engine/Engine.h"
#include "platform/engine/physics/BoxShape.h"

#include <gtest/gtest.h>

namespace platform {
namespace {

using testing::Near;

class PhysicsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        physics.SetLayerName(8, "Shelves");
        physics.SetLayerName(9, "Wares");
    }

    // The default size is a unit cube, so its faces lie 0.5 from the node's position.
    BoxShape& Box(const char* name, glm::vec3 position, int layer, glm::vec3 size = glm::vec3(1.0f))
    {
        Node& node = engine.CreateNode(name);
        node.GetTransform().SetLocalPosition(position);
        node.SetLayer(layer);
        return node.AddComponent<BoxShape>(size);
    }

    Engine engine;
    Physics& physics = engine.GetPhysics();
    // Starts at z 10 and looks down negative z, so a unit box at the origin is entered at z 0.5, a
    // distance of 9.5.
    const Ray forward{{0, 0, 10}, {0, 0, -1}};
};

TEST_F(PhysicsTest, LayersHaveNamesAndMasks)
{
    EXPECT_EQ(physics.LayerFromName("Wares"), 9);
    EXPECT_EQ(physics.LayerFromName("Nope"), -1);
    EXPECT_EQ(physics.Mask({"Shelves", "Wares"}), (1u << 8) | (1u << 9));
    // An unknown name adds no bit to the mask and does not throw, unlike a layer number out of
    // range.
    EXPECT_EQ(physics.Mask({"Nope"}), 0u);
    EXPECT_EQ(physics.LayerName(0), "Default");
    EXPECT_THROW(physics.SetLayerName(32, "Too far"), ArgumentError);
}

TEST_F(PhysicsTest, TheNearestBoxOnAMaskedLayerIsHit)
{
    BoxShape& front = Box("front", {0, 0, 0}, 8);
    BoxShape& middle = Box("middle", {0, 0, -5}, 9);
    Box("back", {0, 0, -10}, 8);

    const auto nearest = physics.CastRay(forward, 100.0f);
    ASSERT_TRUE(nearest.has_value());
    EXPECT_EQ(nearest->box, &front);
    EXPECT_EQ(nearest->node, &front.GetNode());
    EXPECT_NEAR(nearest->distance, 9.5f, 1e-4f);
    EXPECT_TRUE(Near(nearest->point, {0, 0, 0.5f}));
    EXPECT_TRUE(Near(nearest->normal, {0, 0, 1}));

    // The mask leaves out the nearer box on layer 8. The box at z -5 has its near face at -4.5, so
    // the distance is 10 + 4.5 = 14.5.
    const auto ware = physics.CastRay(forward, 100.0f, physics.Mask({"Wares"}));
    ASSERT_TRUE(ware.has_value());
    EXPECT_EQ(ware->box, &middle);
    EXPECT_NEAR(ware->distance, 14.5f, 1e-4f);

    // Stops at z 1, short of the face at z 0.5.
    EXPECT_FALSE(physics.CastRay(forward, 9.0f).has_value()) << "beyond the longest distance asked for";
    EXPECT_FALSE(physics.CastRay(forward, 100.0f, 1u << 3).has_value());
    EXPECT_FALSE(physics.CastRay(Ray{{0, 0, 10}, {0, 0, 1}}, 100.0f).has_value()) << "pointing away";
}

TEST_F(PhysicsTest, InactiveDisabledAndRemovedBoxesAreNotHit)
{
    BoxShape& front = Box("front", {0, 0, 0}, 8);
    BoxShape& middle = Box("middle", {0, 0, -5}, 8);
    BoxShape& back = Box("back", {0, 0, -10}, 8);
    // The first box is taken out through its node and the second through its own enabled flag; the
    // ray must pass both.
    front.GetNode().SetActive(false);
    middle.SetEnabled(false);
    EXPECT_EQ(physics.CastRay(forward, 100.0f)->box, &back);

    back.GetNode().Remove();
    EXPECT_FALSE(physics.CastRay(forward, 100.0f).has_value()) << "a node being removed is out at once";
    // Checks again after the node is really destroyed, so no entry for it is left behind.
    engine.Step(0.016);
    EXPECT_FALSE(physics.CastRay(forward, 100.0f).has_value());
}

TEST_F(PhysicsTest, RotatedAndScaledBoxesAreHitWhereTheyAreInTheWorld)
{
    // A long thin bar along x, turned upright.
    BoxShape& bar = Box("bar", {0, 0, 0}, 0, {4, 0.2f, 0.2f});
    // The bar reaches 2 to each side in x but only 0.1 in y, so the ray at y 1.5 misses and the
    // ray at x 1.5 hits.
    const Ray high{{0, 1.5f, 10}, {0, 0, -1}};
    const Ray wide{{1.5f, 0, 10}, {0, 0, -1}};
    EXPECT_FALSE(physics.CastRay(high, 100.0f).has_value());
    EXPECT_TRUE(physics.CastRay(wide, 100.0f).has_value());

    // A quarter turn about z swaps the bar's x and y reach, so the two results swap as well.
    bar.GetNode().GetTransform().SetLocalEuler({0, 0, 90});
    EXPECT_TRUE(physics.CastRay(high, 100.0f).has_value());
    EXPECT_FALSE(physics.CastRay(wide, 100.0f).has_value());

    Node& holder = engine.CreateNode("holder");
    holder.GetTransform().SetLocalScale({1, 1, 10});
    holder.GetTransform().SetLocalPosition({5, 0, 0});
    Node& child = engine.CreateNode("child", &holder);
    // The second argument moves the box's centre off its node. The parent's z scale of 10 must
    // apply to this offset as well as to the size: 0.25 becomes 2.5 and the half depth 0.5 becomes
    // 5.
    child.AddComponent<BoxShape>(glm::vec3(1.0f), glm::vec3(0, 0, 0.25f));
    const auto hit = physics.CastRay(Ray{{5, 0, 20}, {0, 0, -1}}, 100.0f);
    ASSERT_TRUE(hit.has_value());
    EXPECT_NEAR(hit->point.z, 7.5f, 1e-4f) << "centre 2.5 and half depth 5 after the parent's scale";
}

TEST_F(PhysicsTest, ARayStartingInsideABoxPassesOutOfIt)
{
    // Spans z 9 to 11 and so surrounds the ray's start at z 10; its far side must not count as a
    // hit.
    Box("around", {0, 0, 10}, 0, glm::vec3(2.0f));
    BoxShape& ahead = Box("ahead", {0, 0, 0}, 0);
    EXPECT_EQ(physics.CastRay(forward, 100.0f)->box, &ahead);
}

} // namespace
} // namespace platform
