/*
 * Checks when component hooks run as nodes and components are created, switched on and off, moved,
 * paused and removed, and how lookups treat them. Recording components append "name:hook" lines to
 * the fixture's log, and the tests compare that log with an exact sequence after stepping the
 * engine. Many tests clear the log after a first step so that the creation and start hooks do not
 * mix with what is under test. Other components change the scene or throw from inside a tick.
 */
#include "HookRecorder.h"

#include "platform/Errors.h"
#include "platform/LogCapture.h"
#include "platform/engine/Engine.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <functional>

namespace platform {
namespace {

using ::testing::ElementsAre;
using testing::HookRecorder;
using ::testing::IsEmpty;

// Runs a callback in its first Tick (or every Tick), to change the scene mid-frame.
class TickAction : public Component {
public:
    // An empty callback is allowed: Tick then does nothing, which lets a test use this as a plain
    // component of another type.
    explicit TickAction(std::function<void(TickAction&)> tickAction, bool everyFrame = false)
        : action(std::move(tickAction))
        , repeat(everyFrame)
    {
    }

protected:
    void Tick(float) override
    {
        if (action && (repeat || !done)) {
            // Set before the callback runs, so a one-time callback that throws is not tried again
            // on the next frame.
            done = true;
            action(*this);
        }
    }

private:
    std::function<void(TickAction&)> action;
    bool repeat;
    bool done = false;
};

// Throws on every Tick, so the engine meets the failure again on each frame.
class Thrower : public Component {
protected:
    void Tick(float) override { throw InvalidOperationError("boom"); }
};

class NodeLifecycleTest : public ::testing::Test {
protected:
    // Before the engine: its removal hooks still write here while it shuts down.
    std::vector<std::string> log;
    Engine engine;
};

TEST_F(NodeLifecycleTest, HooksRunInOrderAndStartOnlyOnce)
{
    Node& node = engine.CreateNode("a");
    // On an active node, OnCreate and OnActivate run inside AddComponent, before any Step; OnStart
    // waits for the first frame.
    node.AddComponent<HookRecorder>("a", log);
    EXPECT_THAT(log, ElementsAre("a:OnCreate", "a:OnActivate"));
    log.clear();

    engine.Step(0.016);
    // The second frame logs only Tick and LateTick, which shows that OnStart is not repeated.
    engine.Step(0.016);
    EXPECT_THAT(log, ElementsAre("a:OnStart", "a:Tick", "a:LateTick", "a:Tick", "a:LateTick"));
    log.clear();

    node.SetActive(false);
    // A step while the node is off adds nothing to the log.
    engine.Step(0.016);
    // Switching back on repeats OnActivate but not OnStart, since the component has already
    // started.
    node.SetActive(true);
    engine.Step(0.016);
    EXPECT_THAT(log, ElementsAre("a:OnDeactivate", "a:OnActivate", "a:Tick", "a:LateTick"));
}

TEST_F(NodeLifecycleTest, ComponentOnInactiveNodeWaitsForActivationBeforeStarting)
{
    Node& node = engine.CreateNode("a");
    node.SetActive(false);
    // OnCreate runs even though the node is off; OnActivate and OnStart are held back until it is
    // switched on.
    node.AddComponent<HookRecorder>("a", log);
    engine.Step(0.016);
    EXPECT_THAT(log, ElementsAre("a:OnCreate"));

    node.SetActive(true);
    engine.Step(0.016);
    EXPECT_THAT(log, ElementsAre("a:OnCreate", "a:OnActivate", "a:OnStart", "a:Tick", "a:LateTick"));
}

TEST_F(NodeLifecycleTest, RemovalWaitsForTheEndOfTheFrameAndNothingRunsAfterIt)
{
    Node& node = engine.CreateNode("a");
    node.AddComponent<HookRecorder>("a", log);
    const Ref<Node> nodeRef(node);
    engine.Step(0.016);
    log.clear();

    // Only marks the node: it stays alive and reports IsRemoving until the next Step finishes.
    node.Remove();
    EXPECT_TRUE(nodeRef.IsAlive()) << "removal is deferred to the end of the frame";
    EXPECT_TRUE(node.IsRemoving());
    engine.Step(0.016);
    // There is no Tick in the log: a marked node is skipped during the frame, then gets
    // OnDeactivate and OnRemove at its end.
    EXPECT_THAT(log, ElementsAre("a:OnDeactivate", "a:OnRemove"));
    EXPECT_FALSE(nodeRef.IsAlive());
    EXPECT_EQ(nodeRef.Get(), nullptr);
    EXPECT_EQ(engine.FindNode("a"), nullptr);

    log.clear();
    engine.Step(0.016);
    EXPECT_THAT(log, IsEmpty());
}

TEST_F(NodeLifecycleTest, RemovingAParentRemovesItsSubtreeAndRefsToComponentsReadNull)
{
    Node& parent = engine.CreateNode("parent");
    Node& child = engine.CreateNode("child", &parent);
    // Held by Ref because the component dies with its node; a plain reference would dangle after
    // the step below.
    Ref<HookRecorder> childComponent(child.AddComponent<HookRecorder>("child", log));
    Node& survivor = engine.CreateNode("survivor");
    engine.Step(0.016);

    // Only the parent is asked to go, yet the child, its component and its name must all be gone
    // after the frame, while the unrelated node stays.
    parent.Remove();
    engine.Step(0.016);
    EXPECT_FALSE(childComponent.IsAlive());
    EXPECT_EQ(engine.FindNode("child"), nullptr);
    EXPECT_EQ(engine.FindNode("survivor"), &survivor);
    EXPECT_THAT(engine.Nodes(), ElementsAre(&survivor));
}

TEST_F(NodeLifecycleTest, RemovingOneComponentKeepsItsNode)
{
    Node& node = engine.CreateNode("a");
    auto& first = node.AddComponent<HookRecorder>("first", log);
    node.AddComponent<HookRecorder>("second", log);
    const Ref<HookRecorder> firstRef(first);
    engine.Step(0.016);
    log.clear();

    first.Remove();
    EXPECT_EQ(node.GetComponent<HookRecorder>()->GetNode().Name(), "a");
    engine.Step(0.016);
    EXPECT_FALSE(firstRef.IsAlive());
    // The removed component gets no Tick, and its last hooks come after the LateTick of the one
    // that stays, because removal happens at the end of the frame.
    EXPECT_THAT(log, ElementsAre("second:Tick", "second:LateTick", "first:OnDeactivate", "first:OnRemove"));
    EXPECT_EQ(node.Components().size(), 1u);
}

TEST_F(NodeLifecycleTest, ComponentsAddedDuringATickStartOnTheNextFrame)
{
    Node& node = engine.CreateNode("spawner");
    // The callback runs once, so the second Step below does not add another recorder. The new
    // component is created and activated at once, in the middle of the frame, but its OnStart and
    // ticks wait for the next one.
    node.AddComponent<TickAction>(
        [this](TickAction& self) { self.GetNode().AddComponent<HookRecorder>("late", log); });
    engine.Step(0.016);
    EXPECT_THAT(log, ElementsAre("late:OnCreate", "late:OnActivate"));
    engine.Step(0.016);
    EXPECT_THAT(
        log, ElementsAre("late:OnCreate", "late:OnActivate", "late:OnStart", "late:Tick", "late:LateTick"));
}

TEST_F(NodeLifecycleTest, TicksFollowTheOrderComponentsWereCreated)
{
    Node& first = engine.CreateNode("first");
    Node& second = engine.CreateNode("second");
    // Components are added in the order b, a, c, although the node that holds a was created first.
    // The expected ticks follow the components' order, not the nodes', and all Ticks come before
    // the first LateTick.
    second.AddComponent<HookRecorder>("b", log);
    first.AddComponent<HookRecorder>("a", log);
    second.AddComponent<HookRecorder>("c", log);
    engine.Step(0.016);
    log.clear();
    engine.Step(0.016);
    EXPECT_THAT(log, ElementsAre("b:Tick", "a:Tick", "c:Tick", "b:LateTick", "a:LateTick", "c:LateTick"));
}

TEST_F(NodeLifecycleTest, AHookThatThrowsIsLoggedAndTheFrameGoesOn)
{
    LogCapture capture;
    engine.CreateNode("bad").AddComponent<Thrower>();
    auto& good = engine.CreateNode("good").AddComponent<HookRecorder>("good", log);
    engine.Step(0.016);
    engine.Step(0.016);
    // The throwing component was added first, so two ticks here show that its failure did not cut
    // either frame short.
    EXPECT_EQ(good.ticks, 2);
    EXPECT_TRUE(capture.Contains(LogLevel::Error, "Tick failed on \"bad\": InvalidOperationError: boom"));
}

TEST_F(NodeLifecycleTest, DeactivatingAParentDeactivatesTheSubtree)
{
    Node& parent = engine.CreateNode("parent");
    Node& child = engine.CreateNode("child", &parent);
    child.AddComponent<HookRecorder>("child", log);
    log.clear();

    // Changes only what the child reports for the tree; the child's own switch stays on.
    parent.SetActive(false);
    EXPECT_TRUE(child.ActiveSelf());
    EXPECT_FALSE(child.ActiveInTree());
    // The child is already inactive through its parent, so turning off its own switch runs no
    // hook. It then stays off when the parent wakes, and OnActivate runs only once both switches
    // are on. That is why the log holds a single pair.
    child.SetActive(false);
    parent.SetActive(true);
    EXPECT_FALSE(child.ActiveInTree());
    child.SetActive(true);
    EXPECT_THAT(log, ElementsAre("child:OnDeactivate", "child:OnActivate"));

    // Moving an active node under an inactive parent deactivates it too.
    Node& asleep = engine.CreateNode("asleep");
    asleep.SetActive(false);
    // Reparenting is enough to run OnDeactivate; the child's own switch is not touched.
    child.SetParent(&asleep);
    EXPECT_FALSE(child.ActiveInTree());
    EXPECT_THAT(log, ElementsAre("child:OnDeactivate", "child:OnActivate", "child:OnDeactivate"));
}

TEST_F(NodeLifecycleTest, AppPauseReachesActiveComponentsAndStopsFrames)
{
    auto& recorder = engine.CreateNode("a").AddComponent<HookRecorder>("a", log);
    engine.Step(0.016);
    log.clear();

    engine.SetAppPaused(true);
    // A step while paused ticks nothing and is not counted, so the three steps of this test give a
    // frame count of 2.
    engine.Step(0.016);
    engine.SetAppPaused(false);
    engine.Step(0.016);
    EXPECT_THAT(log, ElementsAre("a:OnAppPause(true)", "a:OnAppPause(false)", "a:Tick", "a:LateTick"));
    EXPECT_EQ(recorder.ticks, 2);
    EXPECT_EQ(engine.GetClock().FrameCount(), 2u);
}

TEST_F(NodeLifecycleTest, FindingComponentsSkipsInactiveNodesUnlessAsked)
{
    auto& awake = engine.CreateNode("awake").AddComponent<HookRecorder>("awake", log);
    Node& sleeping = engine.CreateNode("sleeping");
    auto& asleep = sleeping.AddComponent<HookRecorder>("asleep", log);
    sleeping.SetActive(false);
    // A different component type, which the searches below must leave out.
    engine.CreateNode("other").AddComponent<TickAction>(nullptr);

    EXPECT_EQ(engine.FindComponent<HookRecorder>(), &awake);
    EXPECT_THAT(engine.FindComponents<HookRecorder>(), ElementsAre(&awake));
    // Passing true includes components on inactive nodes; the result keeps creation order.
    EXPECT_THAT(engine.FindComponents<HookRecorder>(true), ElementsAre(&awake, &asleep));

    awake.GetNode().Remove();
    EXPECT_EQ(engine.FindComponent<HookRecorder>(), nullptr) << "a node being removed is no longer found";
}

// An unsealed base with one derived type, so lookups can be checked in both directions.
class BaseView : public Component { };
class HomeView final : public BaseView { };

TEST_F(NodeLifecycleTest, LookupsByABaseTypeFindDerivedComponents)
{
    Node& node = engine.CreateNode("views");
    auto& home = node.AddComponent<HomeView>();
    auto& plain = node.AddComponent<BaseView>();
    EXPECT_EQ(node.GetComponent<HomeView>(), &home);
    // Both components match the base type; the one added first is returned.
    EXPECT_EQ(node.GetComponent<BaseView>(), &home);
    EXPECT_EQ(node.GetComponents<BaseView>(), (std::vector<BaseView*>{&home, &plain}));
    // The search does not work the other way: a plain BaseView is not a HomeView.
    EXPECT_EQ(engine.FindComponents<HomeView>(), (std::vector<HomeView*>{&home}));
    EXPECT_EQ(node.GetComponent<HookRecorder>(), nullptr);
}

TEST_F(NodeLifecycleTest, ComponentLookupsOnNodesAndSubtrees)
{
    Node& root = engine.CreateNode("root");
    Node& child = engine.CreateNode("child", &root);
    Node& grandchild = engine.CreateNode("grandchild", &child);
    auto& deep = grandchild.AddComponent<HookRecorder>("deep", log);
    // Switches off the grandchild's part of the tree too, so the search in children finds the
    // recorder only when inactive nodes are asked for.
    child.SetActive(false);

    EXPECT_EQ(root.GetComponent<HookRecorder>(), nullptr);
    EXPECT_EQ(root.GetComponentInChildren<HookRecorder>(), nullptr);
    EXPECT_EQ(root.GetComponentInChildren<HookRecorder>(true), &deep);
    // The path is relative to the root and leaves out its own name; it is followed even through an
    // inactive child. A missing last part gives null.
    EXPECT_EQ(root.FindChild("child/grandchild"), &grandchild);
    EXPECT_EQ(root.FindChild("child/missing"), nullptr);
}

} // namespace
} // namespace platform
