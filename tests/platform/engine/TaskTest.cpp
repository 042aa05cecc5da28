/*
 * Checks coroutine tasks owned by components: waiting on game time, real time, frames or a
 * condition, nesting, failing and being stopped. The small coroutines report through pointers to a
 * test's locals, and the tests step the engine to resume them. A task runs inside StartTask up to
 * its first real wait, so some effects show before any step. Stopping a task destroys its frame,
 * which a counter held in that frame makes visible.
 */
#include "platform/Errors.h"
#include "platform/LogCapture.h"
#include "platform/engine/Engine.h"
#include "platform/engine/tasks/Waits.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace platform {
namespace {

using ::testing::ElementsAre;

class Owner : public Component { };

// Counts how many of its kind are alive, so a test can see a stopped task's frame go.
struct Probe {
    explicit Probe(int* liveCount)
        : live(liveCount)
    {
        ++*live;
    }
    ~Probe() { --*live; }
    // A copy would lower the count when destroyed without ever having raised it.
    Probe(const Probe&) = delete;
    Probe& operator=(const Probe&) = delete;
    int* live;
};

// The coroutine keeps only the pointer, so the target must live as long as the task can resume.
Task AfterGameTime(double seconds, int* done)
{
    co_await WaitGame(seconds);
    ++*done;
}

Task AfterRealTime(double seconds, int* done)
{
    co_await WaitReal(seconds);
    ++*done;
}

Task EveryFrame(std::vector<std::uint64_t>* frames, const Clock* clock, int count)
{
    for (int i = 0; i < count; ++i) {
        co_await NextFrame();
        frames->push_back(clock->FrameCount());
    }
}

Task WhenFlagged(const bool* flag, int* done)
{
    // The condition captures the pointer, not the value, so a later change by the test is seen.
    co_await Until([flag] { return *flag; });
    ++*done;
}

Task HoldingProbe(int* live, int* done)
{
    // Lives in the coroutine's frame, so it is destroyed even when the task is stopped during the
    // wait and never reaches the last line.
    const Probe probe(live);
    co_await WaitGame(1.0);
    ++*done;
}

Task FailingLater()
{
    co_await NextFrame();
    throw InvalidOperationError("task broke");
}

// The name is taken by value, so the coroutine's frame owns it across suspensions.
Task Step(std::vector<std::string>* log, std::string name, int frames)
{
    log->push_back(name + " begins");
    for (int i = 0; i < frames; ++i) {
        co_await NextFrame();
    }
    log->push_back(name + " ends");
}

Task Sequence(std::vector<std::string>* log)
{
    co_await Step(log, "first", 2);
    co_await Step(log, "second", 1);
    log->push_back("sequence done");
}

// The exception is thrown a frame later inside the awaited task and comes out of co_await here, so
// this task can catch it and end normally.
Task Rethrowing(std::vector<std::string>* log)
{
    try {
        co_await FailingLater();
    } catch (const InvalidOperationError& error) {
        log->push_back(std::string("caught ") + error.what());
    }
}

Task InnerHolding(int* live)
{
    const Probe probe(live);
    co_await WaitGame(10.0);
}

// Holds one probe while the inner task holds another, so the count is 2 while both frames exist.
Task OuterHolding(int* live)
{
    const Probe probe(live);
    co_await InnerHolding(live);
}

Task SwitchesItselfOff(Node* node, int* after)
{
    // Stops the owner's tasks while this one is still running; the wait below must then never
    // resume it.
    node->SetActive(false);
    co_await NextFrame();
    ++*after;
}

class TaskTest : public ::testing::Test {
protected:
    void StepTimes(int count, double dt = 0.1)
    {
        for (int i = 0; i < count; ++i) {
            engine.Step(dt);
        }
    }

    // The node is made from the engine and the owner from the node, so the order of these members
    // matters.
    Engine engine;
    Node& node = engine.CreateNode("owner");
    Owner& owner = node.AddComponent<Owner>();
};

TEST_F(TaskTest, GameTimeStopsWithTheTimeScaleButRealTimeDoesNot)
{
    int gameDone = 0;
    int realDone = 0;
    owner.StartTask(AfterGameTime(0.5, &gameDone));
    owner.StartTask(AfterRealTime(0.5, &realDone));
    engine.GetClock().SetTimeScale(0.0f);
    // Six frames of 0.1 s pass the half second in real time, while a time scale of 0 adds no game
    // time.
    StepTimes(6);
    EXPECT_EQ(realDone, 1);
    EXPECT_EQ(gameDone, 0);

    engine.GetClock().SetTimeScale(1.0f);
    StepTimes(4);
    EXPECT_EQ(gameDone, 0);
    StepTimes(1);
    EXPECT_EQ(gameDone, 1) << "five frames of 0.1 s make the half second";
}

TEST_F(TaskTest, NextFrameAndUntilResumeOnLaterFrames)
{
    std::vector<std::uint64_t> frames;
    owner.StartTask(EveryFrame(&frames, &engine.GetClock(), 3));
    bool flag = false;
    int flagged = 0;
    owner.StartTask(WhenFlagged(&flag, &flagged));
    StepTimes(2);
    EXPECT_EQ(flagged, 0);
    flag = true;
    // The task records three frames and ends, so the fourth step adds no entry; the flag was set
    // between frames and is picked up here.
    StepTimes(2);
    EXPECT_THAT(frames, ElementsAre(1u, 2u, 3u));
    EXPECT_EQ(flagged, 1);
}

TEST_F(TaskTest, TasksStopWhenTheirOwnerIsDeactivatedOrRemoved)
{
    int live = 0;
    int done = 0;
    const TaskHandle handle = owner.StartTask(HoldingProbe(&live, &done));
    EXPECT_TRUE(handle.IsRunning());
    // No step has run yet: StartTask itself ran the body as far as the wait.
    EXPECT_EQ(live, 1);
    node.SetActive(false);
    EXPECT_FALSE(handle.IsRunning());
    EXPECT_EQ(live, 0) << "the task's frame is destroyed";
    node.SetActive(true);
    // Two seconds pass, twice the task's wait, so a task that came back would have finished.
    StepTimes(20);
    EXPECT_EQ(done, 0) << "reactivating does not bring a task back";

    owner.StartTask(HoldingProbe(&live, &done));
    node.Remove();
    // Removal is deferred, so the task's frame is gone only after this step.
    engine.Step(0.1);
    EXPECT_EQ(live, 0);
    EXPECT_EQ(done, 0);
}

TEST_F(TaskTest, StoppingOneTaskOrAllOfANodesTasks)
{
    auto& other = node.AddComponent<Owner>();
    int done = 0;
    TaskHandle first = owner.StartTask(AfterGameTime(0.2, &done));
    owner.StartTask(AfterGameTime(0.2, &done));
    other.StartTask(AfterGameTime(0.2, &done));
    first.Stop();
    EXPECT_FALSE(first.IsRunning());
    // Three tasks were started and one stopped, which leaves one on each component.
    EXPECT_EQ(engine.GetTasks().RunningCount(), 2u);

    // Covers the tasks of both components on the node, not just the owner's.
    node.StopAllTasks();
    StepTimes(5);
    EXPECT_EQ(done, 0);
    EXPECT_EQ(engine.GetTasks().RunningCount(), 0u);
}

TEST_F(TaskTest, AFailingTaskIsLoggedAndEndsWhileTheFrameGoesOn)
{
    LogCapture capture;
    int done = 0;
    owner.StartTask(FailingLater());
    // Needs two frames, as 0.1 s is short of 0.15 and 0.2 s is past it. It finishes after the
    // other task has thrown in the first frame.
    owner.StartTask(AfterGameTime(0.15, &done));
    StepTimes(2);
    EXPECT_EQ(done, 1);
    EXPECT_TRUE(capture.Contains(LogLevel::Error, "Task failed: InvalidOperationError: task broke"));
    EXPECT_EQ(engine.GetTasks().RunningCount(), 0u);
}

TEST_F(TaskTest, ATaskCanAwaitOtherTasksAsSteps)
{
    std::vector<std::string> log;
    owner.StartTask(Sequence(&log));
    EXPECT_THAT(log, ElementsAre("first begins"));
    // The first step waits two frames, and the second begins in the very frame in which the first
    // ends.
    StepTimes(2);
    EXPECT_THAT(log, ElementsAre("first begins", "first ends", "second begins"));
    StepTimes(1);
    EXPECT_THAT(
        log, ElementsAre("first begins", "first ends", "second begins", "second ends", "sequence done"));

    log.clear();
    owner.StartTask(Rethrowing(&log));
    // The inner failure is caught by the awaiting task, so it reaches this log as text.
    StepTimes(1);
    EXPECT_THAT(log, ElementsAre("caught task broke"));
}

TEST_F(TaskTest, StoppingATaskInsideANestedStepTearsDownBothFrames)
{
    int live = 0;
    const TaskHandle handle = owner.StartTask(OuterHolding(&live));
    StepTimes(2);
    EXPECT_EQ(live, 2);
    // Only the outer task was started on the owner; stopping it must also destroy the frame of the
    // task it awaits.
    owner.StopAllTasks();
    EXPECT_FALSE(handle.IsRunning());
    EXPECT_EQ(live, 0);
}

TEST_F(TaskTest, ATaskThatSwitchesOffItsOwnNodeStopsSafely)
{
    int after = 0;
    // The node is switched off inside this call, so the handle comes back already stopped.
    const TaskHandle handle = owner.StartTask(SwitchesItselfOff(&node, &after));
    EXPECT_FALSE(handle.IsRunning());
    node.SetActive(true);
    StepTimes(3);
    EXPECT_EQ(after, 0);
}

TEST_F(TaskTest, AnInactiveComponentCannotStartATask)
{
    LogCapture capture;
    node.SetActive(false);
    int done = 0;
    // A zero wait would finish at once on an active owner, so a count of 0 shows that the body
    // never ran past it.
    const TaskHandle handle = owner.StartTask(AfterGameTime(0.0, &done));
    EXPECT_FALSE(handle.IsRunning());
    EXPECT_EQ(done, 0);
    EXPECT_TRUE(capture.ContainsPart(LogLevel::Warning, "inactive component"));
}

TEST_F(TaskTest, AZeroWaitDoesNotSuspend)
{
    int done = 0;
    owner.StartTask(AfterGameTime(0.0, &done));
    // Checked without any Step: the wait completes at once and the body runs to its end inside
    // StartTask.
    EXPECT_EQ(done, 1);
}

} // namespace
} // namespace platform
