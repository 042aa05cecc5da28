#include "HookRecorder.h"

#include "platform/engine/Engine.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace platform {
namespace {

using ::testing::ElementsAre;
using testing::HookRecorder;

class NodeLifecycleTest : public ::testing::Test {
protected:
    Engine engine;
    std::vector<std::string> log;
};

TEST_F(NodeLifecycleTest, HooksRunInOrderAndStartOnce)
{
    Node& node = engine.CreateNode("a");
    node.AddComponent<HookRecorder>("a", log);
    EXPECT_THAT(log, ElementsAre("a:OnCreate", "a:OnActivate"));
    log.clear();

    engine.Step(0.016);
    engine.Step(0.016);
    EXPECT_THAT(log, ElementsAre("a:OnStart", "a:Tick", "a:LateTick", "a:Tick", "a:LateTick"));
}

} // namespace
} // namespace platform
