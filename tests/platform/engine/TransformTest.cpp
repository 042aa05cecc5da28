/*
 * Checks how a node's local position, rotation and scale combine with those of its parents into
 * world values, and how world values set on a node are turned back into local ones. The tests set
 * transforms on small trees and read them back at once, without stepping the engine, so results
 * must be current on each read. They also cover changes of parent and sibling order, conversion
 * between Euler angles and quaternions, and turning a node towards a point.
 */
#include "EngineTestSupport.h"

#include "platform/Errors.h"
#include "platform/engine/Engine.h"

#include <gtest/gtest.h>

namespace platform {
namespace {

using testing::Near;

class TransformTest : public ::testing::Test {
protected:
    Engine engine;
};

TEST_F(TransformTest, WorldValuesFollowTheParentChain)
{
    Node& parent = engine.CreateNode("parent");
    parent.GetTransform().SetLocalPosition({10, 0, 0});
    parent.GetTransform().SetLocalEuler({0, 90, 0});
    parent.GetTransform().SetLocalScale(glm::vec3(2.0f));
    Node& child = engine.CreateNode("child", &parent);
    child.GetTransform().SetLocalPosition({1, 0, 0});

    // Turning 90 degrees about +y takes +x to -z; the parent's scale doubles the offset.
    EXPECT_TRUE(Near(child.GetTransform().Position(), {10, 0, -2}));
    EXPECT_TRUE(Near(child.GetTransform().LossyScale(), glm::vec3(2.0f)));

    // The child's world position was read above, so a stored value exists that this move has to
    // make invalid.
    parent.GetTransform().SetLocalPosition({0, 5, 0});
    EXPECT_TRUE(Near(child.GetTransform().Position(), {0, 5, -2}))
        << "a parent's move reaches the cached child";

    child.GetTransform().SetPosition({3, 3, 3});
    EXPECT_TRUE(Near(child.GetTransform().Position(), {3, 3, 3}));
    // The node's own world position is the origin of its local space.
    EXPECT_TRUE(Near(child.GetTransform().InverseTransformPoint({3, 3, 3}), glm::vec3(0.0f)));
}

// The old and new parents differ in position, rotation and scale, so keeping the placement means
// recomputing all three local values.
TEST_F(TransformTest, ReparentingKeepsTheWorldPlacementOnlyWhenAsked)
{
    Node& from = engine.CreateNode("from");
    from.GetTransform().SetLocalPosition({4, 0, 0});
    from.GetTransform().SetLocalEuler({0, 0, 45});
    Node& to = engine.CreateNode("to");
    to.GetTransform().SetLocalPosition({0, -3, 1});
    to.GetTransform().SetLocalEuler({30, 60, 0});
    to.GetTransform().SetLocalScale({2, 2, 2});

    Node& kept = engine.CreateNode("kept", &from);
    kept.GetTransform().SetLocalPosition({1, 2, 3});
    const glm::vec3 worldBefore = kept.GetTransform().Position();
    // The position alone would not show whether the rotation was kept.
    const glm::vec3 rightBefore = kept.GetTransform().Right();
    kept.SetParent(&to, true);
    EXPECT_EQ(kept.Parent(), &to);
    EXPECT_TRUE(Near(kept.GetTransform().Position(), worldBefore));
    EXPECT_TRUE(Near(kept.GetTransform().Right(), rightBefore));
    // The new parent doubles sizes, so the local scale has to become 0.5 for the world scale to
    // stay 1.
    EXPECT_TRUE(Near(kept.GetTransform().LossyScale(), glm::vec3(1.0f)));

    Node& moved = engine.CreateNode("moved", &from);
    moved.GetTransform().SetLocalPosition({1, 2, 3});
    // With false the local values stay as they are, so the node jumps to the same offset under the
    // new parent.
    moved.SetParent(&to, false);
    EXPECT_TRUE(Near(moved.GetTransform().LocalPosition(), {1, 2, 3}));
    EXPECT_TRUE(Near(moved.GetTransform().Position(), to.GetTransform().TransformPoint({1, 2, 3})));

    kept.SetParent(nullptr, true);
    EXPECT_EQ(kept.Parent(), nullptr);
    EXPECT_TRUE(Near(kept.GetTransform().Position(), worldBefore));
    // Only "moved" is left; "kept" must be gone from its former parent's list.
    EXPECT_EQ(to.ChildCount(), 1u);
}

// Either call would close a loop in the parent chain. The refused call leaves the parent
// unchanged.
TEST_F(TransformTest, ANodeCannotBecomeItsOwnDescendant)
{
    Node& root = engine.CreateNode("root");
    Node& child = engine.CreateNode("child", &root);
    EXPECT_THROW(root.SetParent(&child), ArgumentError);
    EXPECT_THROW(root.SetParent(&root), ArgumentError);
    EXPECT_EQ(root.Parent(), nullptr);
}

TEST_F(TransformTest, EulerAnglesReadBackAsSetAndConvertBothWays)
{
    Node& node = engine.CreateNode("spinner");
    // Two full turns give the same rotation as none, so 720 can be read back only if the angles
    // are stored beside it.
    node.GetTransform().SetLocalEuler({0, 0, 720});
    EXPECT_TRUE(Near(node.GetTransform().LocalEuler(), {0, 0, 720})) << "the angles set are kept";
    EXPECT_TRUE(Near(node.GetTransform().Right(), {1, 0, 0}));

    const glm::vec3 cases[] = {{0, 0, 0}, {30, 45, 60}, {-20, 170, 5}, {80, -90, -45}, {0, 0, 180}};
    for (const glm::vec3& euler : cases) {
        const glm::quat rotation = Transform::EulerToQuat(euler);
        const glm::quat back = Transform::EulerToQuat(Transform::QuatToEuler(rotation));
        // A quaternion and its negative describe the same rotation, so the dot product may be 1 or
        // -1. Comparing angles directly would fail where several sets of angles give one rotation.
        EXPECT_NEAR(std::abs(glm::dot(rotation, back)), 1.0f, 1e-5f)
            << euler.x << " " << euler.y << " " << euler.z;
    }
    // Roll, then pitch, then yaw: pitching 90 turns the view (-z) up to +y and up (+y) to +z;
    // the yaw of 90 that follows turns +z on to +x and leaves +y alone.
    node.GetTransform().SetLocalEuler({90, 90, 0});
    // The order matters: with yaw applied first, up would end at +z and forward at -x.
    EXPECT_TRUE(Near(node.GetTransform().Up(), {1, 0, 0}, 1e-5f));
    EXPECT_TRUE(Near(node.GetTransform().Forward(), {0, 1, 0}, 1e-5f));
}

TEST_F(TransformTest, LookAtTurnsTheForwardAxisToTheTarget)
{
    Node& parent = engine.CreateNode("rig");
    // With a turned parent, LookAt has to take the parent's rotation out before it sets the local
    // one.
    parent.GetTransform().SetLocalEuler({0, 45, 0});
    Node& eye = engine.CreateNode("eye", &parent);
    eye.GetTransform().SetPosition({0, 5, 10});
    // The last target is straight below the eye, where the view is parallel to the world's up axis
    // and up cannot settle the roll. The forward axis must still be right.
    const glm::vec3 targets[] = {{0, 0, 0}, {3, 5, 10}, {0, -20, 10}};
    for (const glm::vec3& target : targets) {
        eye.GetTransform().LookAt(target);
        const glm::vec3 expected = glm::normalize(target - glm::vec3(0, 5, 10));
        EXPECT_TRUE(Near(eye.GetTransform().Forward(), expected, 1e-4f));
    }
    eye.GetTransform().LookAt({0, 0, 0});
    EXPECT_GT(eye.GetTransform().Up().y, 0.0f) << "kept upright";
}

TEST_F(TransformTest, SiblingOrderCanBeChanged)
{
    Node& root = engine.CreateNode("root");
    Node& a = engine.CreateNode("a", &root);
    Node& b = engine.CreateNode("b", &root);
    Node& c = engine.CreateNode("c", &root);
    // Moves the last child to the front and shifts the others back, from a, b, c to c, a, b.
    c.GetTransform().SetSiblingIndex(0);
    EXPECT_EQ(&root.Child(0), &c);
    EXPECT_EQ(&root.Child(1), &a);
    EXPECT_EQ(b.GetTransform().SiblingIndex(), 2u);
}

} // namespace
} // namespace platform
