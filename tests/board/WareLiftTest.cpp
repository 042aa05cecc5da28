// The drag's feel is drawn on the ware's model only: a held ware's model rises and grows, its
// contact patch fades, and after the drop the model lands with a short squash and ends exactly
// as it was, while the ware itself goes where the board sends it.
#include "BoardTestScene.h"

#include "board/WareLift.h"
#include "platform/engine/render/ContactShadow.h"

namespace tarvo {
namespace {

using test::BoardScene;

class WareLiftTest : public BoardScene {
protected:
    // Gives a test ware a model child, as the ware templates have.
    platform::Node& WithModel(WaresController& ware)
    {
        platform::Node& model = engine.CreateNode("Model", &ware.GetNode());
        model.AddComponent<platform::MeshVisual>(box);
        model.AddComponent<platform::ContactShadow>();
        ware.InitWares();
        return model;
    }
};

TEST_F(WareLiftTest, AHeldWareRisesAndLandsBackWhereTheBoardPutsIt)
{
    auto& lift = board->GetNode().AddComponent<WareLift>();
    ShelfController& source = AddShelf({{1, 2, 0}});
    ShelfController& target = AddShelf({{4, 0, 0}});
    WaresController& ware = *At(source, 0, 0);
    platform::Node& model = WithModel(ware);
    const auto* patch = model.GetComponent<platform::ContactShadow>();

    input.PointerDown(ScreenOfPlace(source, 0));
    Frames(1);
    input.PointerMove(ScreenOfPlace(source, 0) + glm::vec2(5.0f, -30.0f));
    Frames(12);
    ASSERT_EQ(board->currentSelectWares.Get(), &ware);
    EXPECT_FLOAT_EQ(lift.LiftOf(ware), 1.0f);
    EXPECT_NEAR(model.GetTransform().LocalPosition().y, WareLift::kLiftHeight, 1e-5f);
    EXPECT_NEAR(model.GetTransform().LocalScale().x, 1.0f + WareLift::kLiftGrowth, 1e-5f);
    EXPECT_FLOAT_EQ(patch->Lift(), 1.0f);

    input.PointerMove(ScreenOfPlace(target, 1));
    Frames(1);
    input.PointerUp(ScreenOfPlace(target, 1));
    Frames(1);
    EXPECT_EQ(Row(target, 0), (std::vector<int>{4, 1, 0})) << "the drop is the board's as ever";
    bool squashed = false;
    for (int step = 0; step < 60; ++step) {
        Frames(1);
        squashed = squashed || model.GetTransform().LocalScale().y < 0.99f;
    }
    EXPECT_TRUE(squashed) << "a landing shows";
    EXPECT_EQ(model.GetTransform().LocalPosition(), glm::vec3(0.0f));
    EXPECT_EQ(model.GetTransform().LocalScale(), glm::vec3(1.0f));
    EXPECT_FLOAT_EQ(patch->Lift(), 0.0f);
    EXPECT_FLOAT_EQ(lift.LiftOf(ware), 0.0f);
    EXPECT_NEAR(glm::distance(ware.GetTransform().Position(),
                    target.shelfSlotList[0].warePointList[1]->GetTransform().Position()),
        0.0f, 1e-3f);
}

} // namespace
} // namespace tarvo
