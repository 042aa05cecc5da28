/*
 * Checks how work reaches the main thread through MainThreadDispatcher, both fire-and-forget with
 * Enqueue and waiting with TryEnqueueBlocking. Queued work runs only when a frame does, which the
 * tests trigger with Pump, so they decide exactly when a waiting thread can go on. Several tests
 * own the DispatcherDriver themselves and lend it through a factory, because destroying it is how
 * they remove the driver. The cases cover thread and driver states, order, errors, time-outs and
 * shutdown, and end with a stress run of racing producers and waiters.
 */
#include "SdkTestSupport.h"

#include "platform/Errors.h"
#include "platform/LogCapture.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <memory>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

namespace NorvexSDK::testing {
namespace {

using platform::LogCapture;
using platform::LogLevel;

class MainThreadDispatcherTest : public SdkTest { };

// Removed differs from NotInitialized: the dispatcher has been bound to the main thread and lost
// its driver afterwards. That is why a blocking call on the main thread still runs inline in the
// one state and is refused in the other.
enum class DriverState { NotInitialized, Alive, Removed };
enum class Caller { Main, HostThread };
enum class CallKind { Enqueue, Blocking };
// DroppedWithLine means the work never ran and something was written to stderr; Refused means the
// call threw InvalidOperationError.
enum class Outcome { RanInline, RanAtNextFrame, DroppedWithLine, Refused };

struct StateRow {
    DriverState driver;
    Caller caller;
    CallKind call;
    Outcome want;
};

// Every call from every thread in every state of the dispatcher.
TEST_F(MainThreadDispatcherTest, CallsByStateAndThread)
{
    using enum DriverState;
    using enum Caller;
    using enum CallKind;
    using enum Outcome;
    // Three driver states by two callers by two kinds of call give these 12 rows, so a new state
    // needs four more.
    const std::vector<StateRow> rows{
        {NotInitialized, Main, Enqueue, DroppedWithLine},
        {NotInitialized, Main, Blocking, Refused},
        {NotInitialized, HostThread, Enqueue, DroppedWithLine},
        {NotInitialized, HostThread, Blocking, Refused},
        {Alive, Main, Enqueue, RanAtNextFrame},
        {Alive, Main, Blocking, RanInline},
        {Alive, HostThread, Enqueue, RanAtNextFrame},
        {Alive, HostThread, Blocking, RanAtNextFrame},
        {Removed, Main, Enqueue, DroppedWithLine},
        {Removed, Main, Blocking, RanInline},
        {Removed, HostThread, Enqueue, DroppedWithLine},
        {Removed, HostThread, Blocking, Refused},
    };
    for (std::size_t i = 0; i < rows.size(); ++i) {
        const StateRow& row = rows[i];
        // The dispatcher is static, so each row has to shed the state and the factory of the row
        // before.
        MainThreadDispatcher::ResetForTesting();
        auto owned = std::make_unique<DispatcherDriver>();
        // The factory lends a bare pointer and the test keeps ownership, so that it can destroy
        // the driver later.
        MainThreadDispatcher::SetDriverFactory([&owned] { return owned.get(); });
        if (row.driver != NotInitialized) {
            ASSERT_TRUE(MainThreadDispatcher::InitializeOnMainThread());
        }
        if (row.driver == Removed) {
            // Destroying the driver is the whole removal; the dispatcher is not told in any other
            // way.
            owned.reset();
        }

        // Atomic, because the work and the call may be on different threads.
        std::atomic<bool> ran{false};
        std::atomic<bool> returned{false};
        // A plain bool is enough: it is read only after the call has returned on this thread or
        // the host thread has been joined.
        bool refused = false;
        const auto work = [&ran] { ran = true; };
        const auto act = [&] {
            try {
                if (row.call == Enqueue) {
                    MainThreadDispatcher::Enqueue(work);
                } else {
                    // The result is ignored since ran and refused tell the outcome. The 5000 ms
                    // limit keeps a lost request from hanging the test.
                    static_cast<void>(MainThreadDispatcher::TryEnqueueBlocking(work, 5000));
                }
            } catch (const platform::InvalidOperationError&) {
                refused = true;
            }
            // Set after the catch, so a refused call ends the pumping loop too.
            returned = true;
        };
        ::testing::internal::CaptureStderr();
        bool ranInline = false;
        if (row.caller == Main) {
            act();
            // Read before any frame has run, so work that is done by now can only have run inside
            // the call.
            ranInline = ran.load();
        } else {
            std::thread host(act);
            // A blocking call from the host thread needs frames to return.
            while (!returned.load()) {
                Pump();
                std::this_thread::yield();
            }
            host.join();
        }
        const bool ranBeforeFrame = ran.load();
        // One more frame for work still in the queue, as for Enqueue from the main thread.
        Pump();
        const std::string err = ::testing::internal::GetCapturedStderr();

        // A refusal is looked at first, then the place where the work ran. Work that vanished
        // without a line leaves got at Refused, so a row that wants DroppedWithLine fails.
        Outcome got = Refused;
        if (refused) {
            got = Refused;
        } else if (ranInline) {
            got = RanInline;
        } else if (ran.load()) {
            got = RanAtNextFrame;
            // Work from a host thread may have run in the loop's own frames, so only the main
            // thread's work must still be waiting here.
            EXPECT_TRUE(row.caller == HostThread || !ranBeforeFrame) << "row " << i;
        } else if (!err.empty()) {
            got = DroppedWithLine;
        }
        EXPECT_EQ(static_cast<int>(got), static_cast<int>(row.want)) << "row " << i;
    }
}

TEST_F(MainThreadDispatcherTest, WorkQueuedBeforeInitializeIsDroppedWithOneLine)
{
    int ran = 0;
    ::testing::internal::CaptureStderr();
    MainThreadDispatcher::Enqueue([&ran] { ++ran; });
    const std::string err = ::testing::internal::GetCapturedStderr();
    EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), 1);
    // rfind from position 0 can match only at the start, so this tests the prefix.
    EXPECT_EQ(err.rfind("[NorvexSDK] ", 0), 0U) << err;

    ASSERT_TRUE(MainThreadDispatcher::InitializeOnMainThread());
    Pump();
    // The later initialization does not bring the dropped work back.
    EXPECT_EQ(ran, 0);
}

TEST_F(MainThreadDispatcherTest, InitializeTwiceMakesOneDriverAndOtherThreadsAreRefused)
{
    int made = 0;
    auto owned = std::make_unique<DispatcherDriver>();
    // Counts its calls, so the second initialization is seen to reuse the driver.
    MainThreadDispatcher::SetDriverFactory([&made, &owned] {
        ++made;
        return owned.get();
    });
    EXPECT_TRUE(MainThreadDispatcher::InitializeOnMainThread());
    EXPECT_TRUE(MainThreadDispatcher::InitializeOnMainThread());
    EXPECT_EQ(made, 1);
    EXPECT_EQ(MainThreadDispatcher::Driver(), owned.get());

    // Starts as true, so a false below must have come from the call. The immediate join makes the
    // plain bool enough.
    bool fromOther = true;
    std::thread([&fromOther] { fromOther = MainThreadDispatcher::InitializeOnMainThread(); }).join();
    EXPECT_FALSE(fromOther);

    LogCapture log;
    // EnsureExists gives no result to check, so the refusal has to be found in the log.
    std::thread([] { MainThreadDispatcher::EnsureExists(); }).join();
    EXPECT_TRUE(log.ContainsPart(LogLevel::Error, "[NorvexSDK] dispatcher initialization requires"));
}

TEST_F(MainThreadDispatcherTest, OneFrameRunsEverythingInOrderAndSurvivesErrors)
{
    ASSERT_TRUE(MainThreadDispatcher::InitializeOnMainThread());
    std::vector<std::string> ran;
    MainThreadDispatcher::Enqueue([&ran] { ran.push_back("first"); });
    // The error is caught and logged by its text, and the work queued behind it still runs in the
    // same frame.
    MainThreadDispatcher::Enqueue([] { throw std::runtime_error("boom"); });
    MainThreadDispatcher::Enqueue([&ran] {
        ran.push_back("second");
        // Work queued by work runs in the same frame, after what was queued before it.
        MainThreadDispatcher::Enqueue([&ran] { ran.push_back("queued by second"); });
    });
    MainThreadDispatcher::Enqueue([&ran] { ran.push_back("third"); });
    // An empty function may be queued; it adds nothing to the order checked below.
    MainThreadDispatcher::Enqueue({});

    LogCapture log;
    Pump();
    // The nested work comes last because third was already in the queue when second ran.
    EXPECT_EQ(ran, (std::vector<std::string>{"first", "second", "third", "queued by second"}));
    EXPECT_TRUE(log.Contains(LogLevel::Error, "[NorvexSDK] dispatch error: boom"));
}

TEST_F(MainThreadDispatcherTest, BlockingCallsByThreadAndDriverState)
{
    // On the main thread the work runs inline, even while the driver is gone; its error is
    // the caller's own.
    {
        auto owned = std::make_unique<DispatcherDriver>();
        MainThreadDispatcher::SetDriverFactory([&owned] { return owned.get(); });
        ASSERT_TRUE(MainThreadDispatcher::InitializeOnMainThread());
        owned.reset();
        ASSERT_EQ(MainThreadDispatcher::Driver(), nullptr);
        int ran = 0;
        EXPECT_TRUE(MainThreadDispatcher::TryEnqueueBlocking([&ran] { ++ran; }, 10));
        EXPECT_EQ(ran, 1);
        // Run inline, the error keeps its own type, unlike the wrapped one that a host thread gets
        // further down.
        EXPECT_THROW(static_cast<void>(MainThreadDispatcher::TryEnqueueBlocking(
                         [] { throw platform::FormatError("bad"); }, 10)),
            platform::FormatError);
        EXPECT_TRUE(MainThreadDispatcher::TryEnqueueBlocking({}, 10));

        // From another thread with no driver: refused at once.
        bool threw = false;
        std::thread([&threw] {
            try {
                static_cast<void>(MainThreadDispatcher::TryEnqueueBlocking([] {}, 1000));
            } catch (const platform::InvalidOperationError&) {
                threw = true;
            }
        }).join();
        EXPECT_TRUE(threw);
        // The next driver is the dispatcher's own.
        MainThreadDispatcher::SetDriverFactory({});
    }

    // A driver again: a host thread's work runs at the next frame, and its error comes back
    // to that thread as an InvalidOperationError that names it.
    ASSERT_TRUE(MainThreadDispatcher::InitializeOnMainThread());
    // -1 means no answer yet, 0 a false result, 1 success and 2 the expected exception.
    std::atomic<int> result{-1};
    std::string message;
    std::thread host([&result, &message] {
        try {
            result
                = MainThreadDispatcher::TryEnqueueBlocking([] { throw platform::FormatError("bad"); }, 5000)
                ? 1
                : 0;
        } catch (const platform::InvalidOperationError& error) {
            // Written before result changes and read after the join, so the string needs no lock.
            message = error.what();
            result = 2;
        }
    });
    while (result.load() == -1) {
        // The host thread stays blocked until a frame runs its work, so this thread has to pump
        // instead of joining at once.
        Pump();
        std::this_thread::yield();
    }
    host.join();
    EXPECT_EQ(result.load(), 2);
    // The wrapped message gives the type without its namespace, followed by the original text.
    EXPECT_NE(message.find("FormatError: bad"), std::string::npos) << message;
}

TEST_F(MainThreadDispatcherTest, BlockingCallTimesOutWhilePausedAndIsSkippedOnResume)
{
    ASSERT_TRUE(MainThreadDispatcher::InitializeOnMainThread());
    LogCapture log;
    std::atomic<bool> ran{false};
    bool answered = true;
    // No frames run while the host thread waits: the app is paused.
    std::thread([&ran, &answered] {
        // The main thread sits in join meanwhile, so nothing can serve the request and the 50 ms
        // run out.
        answered = MainThreadDispatcher::TryEnqueueBlocking([&ran] { ran = true; }, 50);
    }).join();
    EXPECT_FALSE(answered);
    EXPECT_TRUE(log.Contains(LogLevel::Warning,
        "[NorvexSDK] main-thread dispatch timed out after 50ms (the engine main loop is probably paused); "
        "the queued work is discarded on resume"));
    // The first frame after the time-out must skip the request: its caller has already been told
    // that it failed.
    Pump();
    EXPECT_FALSE(ran.load());
}

TEST_F(MainThreadDispatcherTest, RemovingTheDriverReleasesWaitingThreadsAtOnce)
{
    auto owned = std::make_unique<DispatcherDriver>();
    MainThreadDispatcher::SetDriverFactory([&owned] { return owned.get(); });
    ASSERT_TRUE(MainThreadDispatcher::InitializeOnMainThread());
    std::atomic<int> result{-1};
    std::atomic<bool> ran{false};
    const auto start = std::chrono::steady_clock::now();
    std::thread host([&result, &ran] {
        // The wait of 60 seconds is longer than the 30 allowed below, so a thread that merely
        // timed out would fail the test.
        result = MainThreadDispatcher::TryEnqueueBlocking([&ran] { ran = true; }, 60000) ? 1 : 0;
    });
    // Shut down once the request is queued.
    while (MainThreadDispatcher::Pending() == 0) {
        // Waits without pumping, as a frame would run the work before the driver is removed.
        std::this_thread::yield();
    }
    owned.reset();
    host.join();
    // A request that was already waiting returns false, while one made after the removal throws,
    // as the state table shows.
    EXPECT_EQ(result.load(), 0);
    EXPECT_FALSE(ran.load());
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(30));

    // Queued fire-and-forget work is dropped with the driver, and new work is refused.
    ::testing::internal::CaptureStderr();
    MainThreadDispatcher::Enqueue([&ran] { ran = true; });
    EXPECT_FALSE(::testing::internal::GetCapturedStderr().empty());
}

// 4 producers queue 250 000 events each while 4 more threads make blocking calls, most with short
// time-outs that race the driver. Every event runs once and in its producer's order; no blocking
// work runs twice, and every call reported as a success ran.
TEST_F(MainThreadDispatcherTest, StressManyProducersAndRacingBlockingCalls)
{
    ASSERT_TRUE(MainThreadDispatcher::InitializeOnMainThread());
    constexpr int producers = 4;
    constexpr int perProducer = 250000;
    constexpr int blockingPerThread = 400;

    // For each producer, the index its next event must carry. Sized once, so the elements stay in
    // place while queued work refers to them.
    std::vector<int> next(producers, 0);
    int outOfOrder = 0;
    std::atomic<int> producersDone{0};
    std::vector<std::thread> threads;
    for (int p = 0; p < producers; ++p) {
        threads.emplace_back([p, &next, &outOfOrder, &producersDone] {
            for (int i = 0; i < perProducer; ++i) {
                // Runs on the main thread only, so the counters need no lock.
                MainThreadDispatcher::Enqueue([p, i, &next, &outOfOrder] {
                    // Losing event 4 would make event 5 find 4 here and count one fault. Storing i
                    // + 1 then picks up from there, so a single gap counts only once.
                    if (next[static_cast<std::size_t>(p)] != i) {
                        ++outOfOrder;
                    }
                    next[static_cast<std::size_t>(p)] = i + 1;
                });
            }
            ++producersDone;
        });
    }

    struct Call {
        // Atomic so that a second run, should one happen, is counted correctly. reported needs no
        // such care, being read only after its thread is joined.
        std::atomic<int> runs{0};
        bool reported = false;
    };
    // Held by pointer because an atomic cannot be moved and queued work keeps a reference to its
    // Call. The calls must outlive the last Pump.
    std::vector<std::unique_ptr<Call>> calls;
    for (int i = 0; i < producers * blockingPerThread; ++i) {
        calls.push_back(std::make_unique<Call>());
    }
    std::atomic<int> blockersDone{0};
    for (int b = 0; b < producers; ++b) {
        threads.emplace_back([b, &calls, &blockersDone] {
            for (int i = 0; i < blockingPerThread; ++i) {
                // Each thread has its own stretch of 400: thread 2 at i = 5 uses call 805, so no
                // two threads share one.
                Call& call = *calls[static_cast<std::size_t>(b * blockingPerThread + i)];
                // Time-outs of 0 and 1 ms race the driver; every third call waits as long as it takes.
                const int timeout = i % 3 == 2 ? 60000 : i % 3;
                // The limits go 0, 1, 60000 and round again for i = 0, 1, 2, so both quick
                // failures and sure successes occur.
                call.reported = MainThreadDispatcher::TryEnqueueBlocking([&call] { ++call.runs; }, timeout);
            }
            ++blockersDone;
        });
    }

    {
        platform::LogCapture quiet; // the time-out warnings
        // Frames must go on until both groups are done, since the long waits return only when a
        // frame serves them. There are as many blocking threads as producers, so one constant
        // serves both tests.
        while (producersDone.load() < producers || blockersDone.load() < producers) {
            Pump();
        }
        for (std::thread& thread : threads) {
            thread.join();
        }
        // The last events may have been queued after the loop's final frame, so one more frame
        // empties the queue.
        Pump();
    }

    EXPECT_EQ(outOfOrder, 0);
    for (int p = 0; p < producers; ++p) {
        // Together with no event out of order, ending at 250000 proves that every event ran
        // exactly once.
        EXPECT_EQ(next[static_cast<std::size_t>(p)], perProducer);
    }
    int succeeded = 0;
    for (const auto& call : calls) {
        // A call that timed out may have run or not, but never twice; one reported as a success
        // must have run.
        EXPECT_LE(call->runs.load(), 1);
        if (call->reported) {
            ++succeeded;
            EXPECT_EQ(call->runs.load(), 1);
        }
    }
    // Keeps the checks above from passing merely because no call succeeded.
    EXPECT_GT(succeeded, 0);
}

} // namespace
} // namespace NorvexSDK::testing
