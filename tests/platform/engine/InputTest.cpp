/*
 * Queues pointer, key and text events through a simulator and checks what the engine's input
 * reports frame by frame. Queued events take effect when the engine steps, so the tests queue
 * first, call Step, then read the state. The simulator writes to the same input object that the
 * tests and the ticking component read. One-frame flags are checked by stepping once more.
 */
#include "platform/engine/Engine.h"
#include "platform/engine/input/InputSimulator.h"

#include <gtest/gtest.h>

namespace platform {
namespace {

// Reads the pointer during its Tick, as the board does.
class PointerReader : public Component {
public:
    // Set from Tick, so a true value shows that the press was applied before components ticked.
    bool sawPress = false;
    // Starts at a point the test never presses, so a missed press cannot match {100, 200}.
    glm::vec2 seenAt{-1.0f};

protected:
    void Tick(float) override
    {
        const Input& input = GetEngine().GetInput();
        if (input.PointerPressedThisFrame()) {
            sawPress = true;
            seenAt = input.PointerPosition();
        }
    }
};

class InputTest : public ::testing::Test {
protected:
    Engine engine;
    // Members initialise in declaration order: the engine must exist before its input is bound,
    // and the input before the simulator.
    Input& input = engine.GetInput();
    InputSimulator simulator{input};
};

TEST_F(InputTest, TheSimulatorDrivesThePointerFromTheNextFrame)
{
    auto& reader = engine.CreateNode("board").AddComponent<PointerReader>();
    simulator.PointerDown({100, 200});
    EXPECT_FALSE(input.PointerDown()) << "events apply at the start of the next frame";
    engine.Step(0.016);
    EXPECT_TRUE(input.PointerDown());
    EXPECT_TRUE(input.PointerPressedThisFrame());
    EXPECT_TRUE(reader.sawPress);
    EXPECT_EQ(reader.seenAt, glm::vec2(100, 200));

    simulator.PointerMove({150, 260});
    // No new press arrives in this frame, so the pressed flag drops while the held state stays.
    engine.Step(0.016);
    EXPECT_TRUE(input.PointerDown());
    EXPECT_FALSE(input.PointerPressedThisFrame());
    EXPECT_EQ(input.PointerPosition(), glm::vec2(150, 260));

    simulator.PointerUp({160, 270});
    engine.Step(0.016);
    EXPECT_FALSE(input.PointerDown());
    EXPECT_TRUE(input.PointerReleasedThisFrame());
    engine.Step(0.016);
    EXPECT_FALSE(input.PointerReleasedThisFrame());
}

TEST_F(InputTest, APressAndReleaseInOneFrameAreBothSeen)
{
    simulator.PointerDown({5, 5});
    // Both events are queued before one Step, so the held state ends false while both one-frame
    // flags are true.
    simulator.PointerUp({5, 5});
    engine.Step(0.016);
    EXPECT_TRUE(input.PointerPressedThisFrame());
    EXPECT_TRUE(input.PointerReleasedThisFrame());
    EXPECT_FALSE(input.PointerDown());
    EXPECT_EQ(input.EventsThisFrame().size(), 2u);
}

TEST_F(InputTest, KeysAndTextLastOneFrame)
{
    simulator.PressKey(Key::Escape);
    simulator.TypeText("AB");
    // Text events of one frame are joined in the order sent, "AB" then "C".
    simulator.TypeText("C");
    engine.Step(0.016);
    EXPECT_TRUE(input.KeyPressedThisFrame(Key::Escape));
    EXPECT_FALSE(input.KeyPressedThisFrame(Key::Return));
    EXPECT_EQ(input.TextThisFrame(), "ABC");
    engine.Step(0.016);
    EXPECT_FALSE(input.KeyPressedThisFrame(Key::Escape));
    EXPECT_TRUE(input.TextThisFrame().empty());
}

TEST_F(InputTest, APressTheUiTakesIsMarkedAsOverTheUi)
{
    // Claims presses above y 100: the press at y 50 is taken, the one at y 500 is not.
    input.SetUiHook([](const InputEvent& event) {
        return event.kind == InputEvent::Kind::PointerDown && event.position.y < 100.0f;
    });
    simulator.PointerDown({10, 50});
    engine.Step(0.016);
    EXPECT_TRUE(input.PointerPressedThisFrame());
    EXPECT_TRUE(input.PressOverUi());
    simulator.PointerUp({10, 50});
    // The release and a new press share a frame; the mark follows the new press and does not carry
    // over from the earlier one.
    simulator.PointerDown({10, 500});
    engine.Step(0.016);
    EXPECT_FALSE(input.PressOverUi());
}

} // namespace
} // namespace platform
