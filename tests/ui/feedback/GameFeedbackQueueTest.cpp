// The toast queue on the unscaled clock: merging, policies and priorities, the queue limit,
// account epochs and the exact timing of the fades.

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "FeedbackScene.h"

namespace tarvo::testing {
namespace {

using TarvoIntegration::PlayerData;

// Checks what the toast queue shows, keeps waiting and drops, with time moved by hand. Tests raise
// toasts through the static calls, then compare the active toast and the waiting list, often
// before a frame is stepped, because merging, queueing and replacing take effect within the call.
// Fades and expiry need the engine to step. A default toast lasts 2.85 s: 0.15 s fading in, 2.5 s
// held and 0.2 s fading out; the expected times below build on these figures.
std::vector<std::string> WaitingTexts(const GameFeedback& presenter)
{
    std::vector<std::string> texts;
    for (const GameFeedback::QueuedToast& item : presenter.Waiting()) {
        texts.push_back(item.Display());
    }
    return texts;
}

ToastOptions With(ToastQueuePolicy policy, int priority)
{
    ToastOptions options;
    options.QueuePolicy = policy;
    options.Priority = priority;
    return options;
}

class ToastQueue : public FeedbackScene { };

TEST_F(ToastQueue, CoinGainsCloseTogetherAddUpInOneToast)
{
    const double first = Now();
    GameFeedback::CoinGain(5);
    Advance(0.3);
    GameFeedback::CoinGain(5);
    EXPECT_EQ(ActiveDisplay(), "coin +10");
    EXPECT_EQ(ShownText(), "coin +10");
    EXPECT_TRUE(Presenter().Waiting().empty());

    // Merged into the shown toast, it is back at full opacity and held from the merge on.
    Advance(1.0 / 60);
    EXPECT_FLOAT_EQ(Presenter().ToastOpacity(), 1.0f);

    AdvanceTo(first, 0.9);
    // This gain comes 0.6 s after the last merge, outside the window, so it waits as a toast of
    // its own and the shown total stays at 10.
    GameFeedback::CoinGain(5);
    EXPECT_EQ(ActiveDisplay(), "coin +10");
    EXPECT_EQ(WaitingTexts(Presenter()), std::vector<std::string>{"coin +5"});

    // The merged toast runs 2.85 s from its restart at 0.3 - 0.15 s.
    AdvanceTo(first, 2.99);
    EXPECT_EQ(ActiveDisplay(), "coin +10");
    AdvanceTo(first, 3.01);
    EXPECT_EQ(ActiveDisplay(), "coin +5");
}

TEST_F(ToastQueue, ARepeatedTextWithinTheWindowShowsOnceAndLaterShowsAgain)
{
    const double first = Now();
    GameFeedback::Enqueue("Saved");
    Advance(0.2);
    GameFeedback::Enqueue("Saved");
    EXPECT_TRUE(Presenter().Waiting().empty());
    AdvanceTo(first, 1.2);
    GameFeedback::Enqueue("Saved");
    EXPECT_EQ(WaitingTexts(Presenter()), std::vector<std::string>{"Saved"});

    // The first one was held again from 0.2 s: it ends at 0.2 - 0.15 + 2.85 s.
    AdvanceTo(first, 2.89);
    EXPECT_EQ(ActiveDisplay(), "Saved");
    EXPECT_EQ(Presenter().Waiting().size(), 1u);
    // Both toasts read "Saved", so the emptied queue is what shows that the second one has taken
    // the screen.
    AdvanceTo(first, 2.91);
    EXPECT_EQ(ActiveDisplay(), "Saved");
    EXPECT_TRUE(Presenter().Waiting().empty());
}

TEST_F(ToastQueue, PoliciesAndPrioritiesDecideWhatShowsAndWhatWaits)
{
    GameFeedback::Show("shown", With(ToastQueuePolicy::Queue, 0));
    GameFeedback::Show("low", With(ToastQueuePolicy::Queue, -2));
    GameFeedback::Show("five a", With(ToastQueuePolicy::Queue, 5));
    GameFeedback::Show("zero", With(ToastQueuePolicy::Queue, 0));
    GameFeedback::Show("five b", With(ToastQueuePolicy::Queue, 5));
    // Higher priority comes first, and equal priorities keep their order of arrival, so "five b"
    // stands behind "five a" although both overtook "low".
    EXPECT_EQ(WaitingTexts(Presenter()), (std::vector<std::string>{"five a", "five b", "zero", "low"}));

    // Replace takes the screen only from a toast of equal or lower priority. At -1 against the
    // shown 0 it queues like the others, between "zero" and "low".
    GameFeedback::Show("waits", With(ToastQueuePolicy::Replace, -1));
    EXPECT_EQ(ActiveDisplay(), "shown");
    EXPECT_EQ(
        WaitingTexts(Presenter()), (std::vector<std::string>{"five a", "five b", "zero", "waits", "low"}));

    // Priority does not help here: even 9, the highest in the test, is dropped while a toast is
    // showing.
    GameFeedback::Show("dropped", With(ToastQueuePolicy::DropIfBusy, 9));
    EXPECT_EQ(ActiveDisplay(), "shown");
    EXPECT_EQ(Presenter().Waiting().size(), 5u);

    // Equal priority is enough for Replace, so 0 displaces the shown 0.
    GameFeedback::Show("takes over", With(ToastQueuePolicy::Replace, 0));
    EXPECT_EQ(ActiveDisplay(), "takes over");
    // The displaced toast is gone, not queued; the replacement fades in from the start.
    EXPECT_EQ(Presenter().Waiting().size(), 5u);
    EXPECT_FLOAT_EQ(Presenter().ToastOpacity(), 0.0f);

    // Nothing busy: a drop-if-busy toast shows.
    GameFeedback::HideAll();
    GameFeedback::Show("alone", With(ToastQueuePolicy::DropIfBusy, 0));
    EXPECT_EQ(ActiveDisplay(), "alone");
}

TEST_F(ToastQueue, NoMoreThanThirtyTwoWaitAndTheLowestLatestGoes)
{
    GameFeedback::Enqueue("on screen");
    // Each text is different, because a repeated one would merge and the queue would not fill up.
    // The toast on screen does not count towards the limit.
    for (int i = 1; i <= 32; ++i) {
        GameFeedback::Enqueue("waiting " + std::to_string(i));
    }
    ASSERT_EQ(Presenter().Waiting().size(), GameFeedback::QueueLimit);

    // All priorities are equal, so the newcomer is itself the lowest and latest and is the one
    // dropped.
    GameFeedback::Enqueue("one too many");
    EXPECT_EQ(Presenter().Waiting().size(), 32u);
    EXPECT_EQ(Presenter().Waiting().back().Display(), "waiting 32");

    // The higher priority puts this toast at the front, and "waiting 32" is pushed out at the back
    // to stay at 32.
    GameFeedback::Show("urgent", With(ToastQueuePolicy::Queue, 1));
    EXPECT_EQ(Presenter().Waiting().size(), 32u);
    EXPECT_EQ(Presenter().Waiting().front().Display(), "urgent");
    EXPECT_EQ(Presenter().Waiting().back().Display(), "waiting 31");
}

TEST_F(ToastQueue, ToastsOfAnEarlierAccountAreNeverShown)
{
    GameFeedback::Enqueue("old account shown");
    GameFeedback::Enqueue("old account waiting");
    Advance(0.5);
    // Suspending makes the toasts raised so far belong to an earlier account. The shown one stays
    // active until the next frame notices that.
    PlayerData::Suspend();
    EXPECT_EQ(ActiveDisplay(), "old account shown");
    Advance(1.0 / 60);
    EXPECT_EQ(ActiveDisplay(), "none");
    EXPECT_FLOAT_EQ(Presenter().ToastOpacity(), 0.0f);
    EXPECT_FALSE(Presenter().ToastBox()->GetNode().ActiveSelf());

    // A toast of the new account takes the screen from a shown one of the old account at once
    // and clears the old account's queue.
    GameFeedback::Enqueue("stale shown");
    GameFeedback::Enqueue("stale waiting");
    PlayerData::Suspend();
    // No frame is stepped after the suspend, so the call itself has to discard both stale toasts
    // before it shows the new one.
    GameFeedback::Enqueue("fresh");
    EXPECT_EQ(ActiveDisplay(), "fresh");
    EXPECT_TRUE(Presenter().Waiting().empty());
}

TEST_F(ToastQueue, ClearByKeyRemovesWaitingAndShownToastsOfThatKey)
{
    GameFeedback::CoinGain(3);
    GameFeedback::Enqueue("after");
    ToastOptions keyed;
    keyed.MergeKey = "catalog";
    GameFeedback::Show("Store unavailable", keyed);
    GameFeedback::ClearByKey("catalog");
    EXPECT_EQ(WaitingTexts(Presenter()), std::vector<std::string>{"after"});
    // Coin gains carry the key "coin". Clearing the shown toast brings up the next waiting one at
    // once, without a frame.
    GameFeedback::ClearByKey("coin");
    EXPECT_EQ(ActiveDisplay(), "after");
    // A toast without a key of its own is filed under "text:" followed by its message.
    GameFeedback::ClearByKey("text:after");
    EXPECT_EQ(ActiveDisplay(), "none");
}

TEST_F(ToastQueue, EmptyMessagesAndNoCoinsAreIgnoredWithoutBuildingAnything)
{
    GameFeedback::Enqueue("");
    // Whitespace counts as empty, including the ideographic space U+3000, which a check for ASCII
    // blanks would miss.
    GameFeedback::Enqueue(" \t\u3000");
    GameFeedback::Show("\n", 2.5f);
    GameFeedback::CoinGain(0);
    GameFeedback::EnqueueCoinGain(-4);
    // Existing() reports a missing presenter as null, while the fixture's Presenter() would fail
    // the test. HideAll and ClearByKey below must not build one either.
    EXPECT_EQ(GameFeedback::Existing(), nullptr);
    GameFeedback::HideAll();
    GameFeedback::ClearByKey("coin");
    EXPECT_EQ(GameFeedback::Existing(), nullptr);
}

TEST_F(ToastQueue, TheVisibleWindowFollowsTheOptions)
{
    struct Sample {
        double at;
        float opacity; // -1: gone
    };
    struct Case {
        const char* name;
        ToastOptions options;
        std::vector<Sample> samples;
    };
    ToastOptions immediate;
    immediate.Immediate = true;
    ToastOptions zeroHold;
    zeroHold.Duration = 0;
    // Negative fades count as no fade, and a zero duration is raised to a hold of 0.1 s, so this
    // toast is at full opacity at 0.099 s and gone at 0.101 s.
    zeroHold.FadeIn = -1;
    zeroHold.FadeOut = -1;
    const Case cases[] = {
        {"default", ToastOptions{},
            {{0.075, 0.5f}, {0.15, 1}, {1.0, 1}, {2.65, 1}, {2.75, 0.5f}, {2.849, 0.005f}, {2.851, -1}}},
        {"immediate", immediate, {{0.001, 1}, {2.5, 1}, {2.6, 0.5f}, {2.699, 0.005f}, {2.701, -1}}},
        {"a zero duration still holds", zeroHold, {{0.001, 1}, {0.099, 1}, {0.101, -1}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        GameFeedback::HideAll();
        const double start = Now();
        GameFeedback::Show("Timing", c.options);
        for (const Sample& sample : c.samples) {
            SCOPED_TRACE(sample.at);
            // Sample times count from the start of the case and must rise, as AdvanceTo does
            // nothing for a moment already past.
            AdvanceTo(start, sample.at);
            if (sample.opacity < 0) {
                EXPECT_EQ(ActiveDisplay(), "none");
                EXPECT_FALSE(Presenter().ToastBox()->GetNode().ActiveSelf());
            } else {
                EXPECT_EQ(ActiveDisplay(), "Timing");
                EXPECT_NEAR(Presenter().ToastOpacity(), sample.opacity, 0.002f);
            }
        }
    }
}

TEST_F(ToastQueue, ToastsKeepFadingWhileTheGameClockIsStopped)
{
    // A time scale of 0 stops game time, while AdvanceTo measures real time, so the toast still
    // ends at 2.85 s.
    engine.GetClock().SetTimeScale(0);
    const double start = Now();
    GameFeedback::Enqueue("Paused");
    AdvanceTo(start, 1.0);
    EXPECT_FLOAT_EQ(Presenter().ToastOpacity(), 1.0f);
    AdvanceTo(start, 3.0);
    EXPECT_EQ(ActiveDisplay(), "none");
}

TEST_F(ToastQueue, ThePresenterComesBackAfterItsNodeIsRemoved)
{
    GameFeedback::Enqueue("first");
    GameFeedback* first = GameFeedback::Existing();
    ASSERT_NE(first, nullptr);
    first->GetNode().Remove();
    // The removal is complete after this frame. The old pointer is not used again, and the next
    // toast builds a new presenter.
    Advance(1.0 / 60);
    EXPECT_EQ(GameFeedback::Existing(), nullptr);
    GameFeedback::Enqueue("second");
    ASSERT_NE(GameFeedback::Existing(), nullptr);
    EXPECT_EQ(ActiveDisplay(), "second");
}

} // namespace
} // namespace tarvo::testing
