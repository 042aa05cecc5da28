/*
 * Checks loading and reloading of named scenes: what is removed, what is kept and when the switch
 * happens. The fixture registers a scene whose builder creates three nodes and counts its runs, so
 * the tests can tell a rebuild from leftovers. A load asked for between frames takes effect at
 * once, while one asked for from a Tick waits for the end of that frame.
 */
#include "HookRecorder.h"

#include "platform/Errors.h"
#include "platform/engine/Engine.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace platform {
namespace {

using testing::HookRecorder;
using ::testing::UnorderedElementsAre;

// Asks for the reload from inside the scene that will be torn down. The builder does not add this
// component, so the rebuilt scene does not reload again.
class Reloader : public Component {
protected:
    void Tick(float) override
    {
        if (!done) {
            done = true;
            GetEngine().ReloadScene();
        }
    }

private:
    bool done = false;
};

class SceneTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The builder runs again on each load; it adds to the log and the counter, so both show
        // when a rebuild happened.
        engine.RegisterScene("Level", [this](Engine& target) {
            ++builds;
            Node& board = target.CreateNode("Board");
            target.CreateNode("Row", &board).AddComponent<HookRecorder>("row", log);
            target.CreateNode("Hud");
        });
    }

    [[nodiscard]] std::vector<std::string> Names() const
    {
        std::vector<std::string> names;
        for (const Node* node : engine.Nodes()) {
            names.push_back(node->Name());
        }
        return names;
    }

    // Before the engine: its removal hooks still write here while it shuts down.
    std::vector<std::string> log;
    Engine engine;
    int builds = 0;
};

TEST_F(SceneTest, ReloadingRemovesEverythingButKeptNodes)
{
    Node& keeper = engine.CreateNode("GameManager");
    keeper.SetKeepAcrossLoads(true);
    // The child is not marked itself; it survives because its parent is kept.
    engine.CreateNode("Dispatcher", &keeper);
    auto& keptComponent = keeper.AddComponent<HookRecorder>("kept", log);
    engine.LoadScene("Level");
    EXPECT_EQ(engine.CurrentScene(), "Level");
    const Ref<Node> oldBoard(engine.FindNode("Board"));
    // Created outside the builder, so the reload removes it and nothing brings it back.
    engine.CreateNode("Stray");
    engine.Step(0.016);

    log.clear();
    engine.ReloadScene();
    EXPECT_EQ(builds, 2);
    EXPECT_FALSE(oldBoard.IsAlive());
    EXPECT_THAT(Names(), UnorderedElementsAre("GameManager", "Dispatcher", "Board", "Row", "Hud"));
    // Both recorders match; the kept one was created before the rebuilt row and is found first.
    EXPECT_EQ(engine.FindComponent<HookRecorder>(), &keptComponent);
    // The old row went, the new one arrived; the kept component saw nothing.
    EXPECT_THAT(
        log, UnorderedElementsAre("row:OnDeactivate", "row:OnRemove", "row:OnCreate", "row:OnActivate"));
}

TEST_F(SceneTest, ALoadAskedForDuringAFrameHappensAtItsEnd)
{
    engine.LoadScene("Level");
    engine.FindNode("Hud")->AddComponent<Reloader>();
    const Ref<Node> oldHud(engine.FindNode("Hud"));
    engine.Step(0.016);
    // One run for the load and one for the reload, both finished when Step returns.
    EXPECT_EQ(builds, 2);
    EXPECT_FALSE(oldHud.IsAlive());
    EXPECT_NE(engine.FindNode("Hud"), nullptr);
}

TEST_F(SceneTest, UnknownScenesAndReloadsBeforeAnyLoadAreRefused)
{
    // Must come before any successful load: with no current scene there is nothing to reload.
    EXPECT_THROW(engine.ReloadScene(), InvalidOperationError);
    EXPECT_THROW(engine.LoadScene("Nowhere"), ArgumentError);
}

} // namespace
} // namespace platform
