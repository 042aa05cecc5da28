/*
 * Checks which engine counts as current when several exist, and that a frame cannot be started
 * from within another.
 */
#include "platform/engine/Engine.h"
#include "platform/LogCapture.h"

#include <gtest/gtest.h>

namespace platform {
namespace {

class NestedFrame : public Component {
public:
    int ticks = 0;

protected:
    void Tick(float) override
    {
        ++ticks;
        // Runs while Step is still inside its own frame. If this call were accepted, Tick would
        // call itself without end.
        GetEngine().Frame(0.1);
    }
};

TEST(EngineTest, TheNewestEngineIsCurrentUntilItGoes)
{
    Engine outer;
    EXPECT_EQ(Engine::Current(), &outer);
    {
        Engine inner;
        EXPECT_EQ(Engine::Current(), &inner);
    }
    // The outer engine becomes current again, so destroying the newest one must not just clear the
    // pointer.
    EXPECT_EQ(Engine::Current(), &outer);
}

TEST(EngineTest, AFrameStartedInsideAFrameIsRefused)
{
    LogCapture capture;
    Engine engine;
    auto& nested = engine.CreateNode("nested").AddComponent<NestedFrame>();
    engine.Step(0.1);
    EXPECT_EQ(nested.ticks, 1);
    EXPECT_EQ(engine.GetClock().FrameCount(), 1u);
    EXPECT_TRUE(capture.ContainsPart(LogLevel::Error, "inside a frame"));
}

} // namespace
} // namespace platform
