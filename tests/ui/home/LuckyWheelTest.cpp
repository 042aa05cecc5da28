// The lucky wheel on the real game scene: each pending reward stops the wheel on its segment and
// is credited once; an account change or a refused claim credits nothing and leaves a way out;
// with two pending, the first is served; seeded settlements land evenly on the six segments.

#include "HomeScene.h"

#include "platform/Random.h"
#include "profile/LuckyWheelTable.h"
#include "profile/PlayerDataTypes.h"
#include "session/IconGraphic.h"
#include "session/Theme.h"
#include "ui/wheel/LuckyWheelView.h"

#include <array>
#include <cmath>

namespace tarvo {
namespace {

// Tests follow one path: prepare a reward under a "spin:" key, open the wheel so that it picks
// that reward and its segment, turn it, then compare the counters and what is still pending. The
// wheel adds to the counter at the end of the turn, not at the tap.
class LuckyWheel : public test::HomeScene {
protected:
    void SetUp() override
    {
        HomeScene::SetUp();
        wheel = engine.FindComponent<LuckyWheelView>(true);
        ASSERT_NE(wheel, nullptr);
    }

    // The change function is empty, so this stores the pending reward and touches no counter. A
    // later difference in a counter can then come only from the claim.
    static void Pend(const std::string& key, const platform::Json& rewards)
    {
        ASSERT_TRUE(PlayerData::Prepare(key, rewards, [](platform::Json&) {}));
    }
    // InitView comes first because it chooses the pending reward and the segment; a reward
    // prepared after it needs another Open. The short wait lets the view come in before a tap.
    void Open()
    {
        manager->uiManager->luckyWheelView.InitView();
        manager->uiManager->luckyWheelView.ShowView();
        Seconds(0.2);
    }
    static bool Shown(const platform::Ref<platform::UiButton>& button)
    {
        return button && button->GetNode().ActiveSelf();
    }
    // The extra 0.2 seconds carry the run safely past the last frame of the turn, in which the
    // claim is made.
    void SpinToTheEnd()
    {
        Tap(wheel->freeBtn->GetNode());
        Seconds(LuckyWheelView::SpinSeconds + 0.2);
    }

    LuckyWheelView* wheel = nullptr;
};

TEST_F(LuckyWheel, EachPendingRewardStopsOnItsSegmentAndIsCreditedOnce)
{
    struct Case {
        const char* id;
        std::int32_t amount;
        const char* field;
        std::int32_t segment;
        const char* caption;
        IconShape icon;
    };
    // Coins sit on three segments, so the reward id alone does not settle where to stop: "1" with
    // 20, 10 or 5 must lead to segment 1, 3 or 5.
    const Case cases[] = {
        {"101", 1, "Hint", 0, "+1", IconShape::Bulb},
        {"1", 20, "Coin", 1, "+20", IconShape::Coin},
        {"102", 1, "Shuffle", 2, "+1", IconShape::Shuffle},
        {"1", 10, "Coin", 3, "+10", IconShape::Coin},
        {"103", 1, "Freeze", 4, "+1", IconShape::Snowflake},
        {"1", 5, "Coin", 5, "+5", IconShape::Coin},
    };
    int level = 1;
    for (const Case& item : cases) {
        SCOPED_TRACE(item.caption + std::string(" ") + item.id);
        // A fresh key for each case, spin:1 to spin:6, so no case can be mistaken for one already
        // claimed.
        const std::string key = "spin:" + std::to_string(level++);
        platform::Json rewards = platform::Json::object();
        rewards[item.id] = item.amount;
        Pend(key, rewards);
        Open();
        // The segment is fixed when the wheel opens, before anyone spins. The turn only shows a
        // result that is already decided.
        EXPECT_EQ(wheel->randomRound, item.segment);
        EXPECT_TRUE(Shown(wheel->freeBtn));
        EXPECT_TRUE(Shown(wheel->closeTextBtn));
        EXPECT_FALSE(Shown(wheel->closeBtn));
        EXPECT_FALSE(Shown(wheel->adsBtn));
        const std::int32_t before = Counter(item.field);

        // A second tap while it turns starts nothing more.
        Tap(wheel->freeBtn->GetNode());
        Tap(wheel->freeBtn->GetNode());
        // Calling the method directly shows that the guard sits in FreeSpin itself and not merely
        // in the button.
        wheel->FreeSpin();
        EXPECT_TRUE(wheel->Turning());
        EXPECT_FALSE(Shown(wheel->closeTextBtn));
        Seconds(LuckyWheelView::SpinSeconds + 0.2);

        // Six full turns are 2160 degrees and each segment adds 60: segment 4 ends at 2160 + 240 =
        // 2400. A turn that was started over by the extra taps would not end on this angle at this
        // time.
        EXPECT_FLOAT_EQ(wheel->Angle(), 2160.0f + 60.0f * static_cast<float>(item.segment));
        EXPECT_EQ(wheel->SegmentUnderPointer(), item.segment);
        // Under the pointer: straight above the wheel's centre.
        const glm::vec3 place = Theme::PlaceOf(platform::Ref<platform::Node>(
            wheel->GetNode().FindChild("Card/Wheel/Segment" + std::to_string(item.segment))));
        EXPECT_NEAR(place.x, 0.0f, 0.5f);
        EXPECT_GT(place.y, 0.0f);
        // Three attempts to spin, yet the amount is added once and the pending entry is gone.
        EXPECT_EQ(Counter(item.field), before + item.amount);
        EXPECT_FALSE(PlayerData::Pending("spin:"));
        EXPECT_TRUE(wheel->resultObject->ActiveSelf());
        EXPECT_EQ(wheel->rewardValueTxt->Text(), item.caption);
        EXPECT_EQ(wheel->rewardIcon->Shape(), item.icon);
        for (std::size_t k = 0; k < wheel->selectObjList.size(); ++k) {
            EXPECT_EQ(wheel->selectObjList[k]->ActiveSelf(), static_cast<std::int32_t>(k) == item.segment)
                << k;
        }
        EXPECT_TRUE(Shown(wheel->closeBtn));
        EXPECT_FALSE(Shown(wheel->closeTextBtn));
        EXPECT_FALSE(Shown(wheel->freeBtn));
        Tap(wheel->closeBtn->GetNode());
        Seconds(0.3);
        EXPECT_FALSE(wheel->isShow);
    }
}

TEST_F(LuckyWheel, AnAccountChangeBeforeOrDuringTheTurnClaimsNothing)
{
    platform::Json coins = platform::Json::object();
    coins["1"] = 20;
    Pend("spin:3", coins);
    const std::int32_t before = Counter("Coin");

    Open();
    // Suspend and Ready bring back the same account with the same reward, but the open wheel
    // belongs to the time before. Its tap must do nothing until the wheel is opened again.
    PlayerData::Suspend();
    PlayerData::Ready();
    Tap(wheel->freeBtn->GetNode());
    EXPECT_FALSE(wheel->Turning());

    Open();
    Tap(wheel->freeBtn->GetNode());
    ASSERT_TRUE(wheel->Turning());
    // One second in, the wheel is still turning. The full spin time then runs after the change, so
    // the turn reaches its end and the claim has to be given up there.
    Seconds(1.0);
    PlayerData::Suspend();
    PlayerData::Ready();
    Seconds(LuckyWheelView::SpinSeconds);
    EXPECT_EQ(Counter("Coin"), before);
    // The reward is still pending under its key, so it is not lost and can be won at a later
    // opening.
    EXPECT_EQ(PlayerData::Pending("spin:"), std::optional<std::string>("spin:3"));
    EXPECT_FALSE(wheel->resultObject->ActiveSelf());
    EXPECT_TRUE(Shown(wheel->closeBtn));
}

TEST_F(LuckyWheel, ARefusedClaimOrNothingPendingLeavesTheCloseButton)
{
    // Nothing pending: no spin, only the way out.
    Open();
    EXPECT_FALSE(wheel->pendingKey);
    EXPECT_FALSE(Shown(wheel->freeBtn));
    EXPECT_TRUE(Shown(wheel->closeBtn));
    Tap(wheel->closeBtn->GetNode());
    Seconds(0.3);
    EXPECT_FALSE(wheel->isShow);

    // A wheel on its way out takes the tap but does not spin.
    platform::Json hint = platform::Json::object();
    hint["101"] = 1;
    Pend("spin:2", hint);
    Open();
    // Close only begins the exit, which takes some frames. FreeSpin follows in the same frame,
    // while the view still exists but is leaving.
    wheel->Close();
    wheel->FreeSpin();
    EXPECT_FALSE(wheel->Turning());
    Seconds(0.3);
    // Clears spin:2 out of the way; otherwise it would still be pending when the next part opens
    // the wheel for spin:4.
    ASSERT_TRUE(PlayerData::Claim(std::string("spin:2")));

    // Coins that would overflow the counter: the claim is refused and the reward stays.
    SetCounters({{"Coin", 2147483640}});
    platform::Json coins = platform::Json::object();
    // 2147483640 + 20 is 13 more than a 32-bit signed counter can hold. The claim has to fail as a
    // whole, not wrap around or stop at the maximum.
    coins["1"] = 20;
    Pend("spin:4", coins);
    Open();
    SpinToTheEnd();
    EXPECT_EQ(Counter("Coin"), 2147483640);
    EXPECT_EQ(PlayerData::Pending("spin:"), std::optional<std::string>("spin:4"));
    EXPECT_FALSE(wheel->resultObject->ActiveSelf());
    EXPECT_TRUE(Shown(wheel->closeBtn));
}

TEST_F(LuckyWheel, TwoPendingServeTheFirstAndTheOtherStays)
{
    platform::Json first = platform::Json::object();
    first["103"] = 1;
    platform::Json second = platform::Json::object();
    second["1"] = 5;
    Pend("spin:7", first);
    Pend("spin:9", second);
    Open();
    EXPECT_EQ(wheel->pendingKey, std::optional<std::string>("spin:7"));
    EXPECT_EQ(wheel->randomRound, 4);
    SpinToTheEnd();
    // Serving spin:7 takes away that entry alone; spin:9 is then the first one pending and waits
    // for the next opening.
    EXPECT_EQ(PlayerData::Pending("spin:"), std::optional<std::string>("spin:9"));
    wheel->WatchAdsSpin();
}

TEST_F(LuckyWheel, SeededSettlementsLandEvenlyOnTheSixSegments)
{
    // The fixed seed makes the 6000 results the same on each run, so the evenness check at the end
    // cannot fail by chance now and then.
    platform::Random::Seed(16);
    // A lucky-spin maximum of 1 makes every completed level bring a spin. The victory maximum lies
    // far above the 6000 levels played here, which keeps that reward out of the counters.
    const TarvoIntegration::ProgressSettings settings{.luckySpinProgressMax = 1,
        .rewardVictoryProgressMax = 1000000,
        .rankStep = 10,
        .rankRewardBonus = 10};
    constexpr int kSpins = 6000;
    std::array<int, 6> landed{};
    std::array<std::int64_t, 6> credited{};
    const char* fields[6] = {"Hint", "Coin", "Shuffle", "Coin", "Freeze", "Coin"};
    for (int i = 0; i < kSpins; ++i) {
        // Completing a level moves the profile on, so the level is read again in each round.
        const std::int32_t level = Counter("Level");
        ASSERT_TRUE(PlayerData::CompleteLevel(level, 0, settings));
        wheel->InitView();
        wheel->ShowView();
        const std::int32_t segment = wheel->randomRound;
        const std::int32_t before = Counter(fields[segment]);
        // FreeSpin is called directly and one long step covers the whole turn. Running 6000 turns
        // frame by frame would take far longer.
        wheel->FreeSpin();
        engine.Step(LuckyWheelView::SpinSeconds + 0.01);
        ASSERT_EQ(wheel->SegmentUnderPointer(), segment);
        ASSERT_FALSE(PlayerData::Pending("spin:")) << i;
        ++landed[static_cast<std::size_t>(segment)];
        // Segments 1, 3 and 5 all pay into Coin, so the gain is measured spin by spin; the final
        // Coin total could not be divided among them.
        credited[static_cast<std::size_t>(segment)] += Counter(fields[segment]) - before;
    }
    double chi = 0.0;
    const double expected = kSpins / 6.0;
    for (std::size_t k = 0; k < 6; ++k) {
        // Sums the squared distance from the expected 1000 per segment. If one segment had 1050,
        // another 950 and the rest 1000, each of the two would add 2.5 and the sum would be 5.
        chi += (landed[k] - expected) * (landed[k] - expected) / expected;
        // The total credited must equal landings times the table's amount, so a single missed or
        // doubled claim among the 6000 shows up.
        EXPECT_EQ(
            credited[k], static_cast<std::int64_t>(landed[k]) * TarvoIntegration::LuckyWheelTable[k].count)
            << k;
    }
    // Six segments leave five degrees of freedom, for which an even wheel exceeds about 20.5 in
    // roughly one run in a thousand.
    EXPECT_LT(chi, 20.5);
}

} // namespace
} // namespace tarvo
