// Taps at odd moments, on the whole game scene with a real profile store and the real flying
// stars: a booster while a set clears or rows move forward, a pause during the win wait, the
// clock running out in the frame the last set clears, a level left while its stars fly, and a
// second tap on every button of the level-end views. After each case the board's rows and the
// scene's wares agree, at most one end view shows, the profile holds what the level earned, and
// the support tool accepts the profile file.

#include "session/GameSessionScene.h"

#include "app/ProgramRun.h"
#include "board/ShelfController.h"
#include "board/ShelfMoves.h"
#include "board/WaresController.h"
#include "platform/LogCapture.h"
#include "platform/Random.h"
#include "platform/engine/render/Camera.h"
#include "session/BoostItem.h"
#include "session/FailView.h"
#include "session/PauseView.h"
#include "session/WinView.h"
#include "ui/stars/FlyingStarRoot.h"

#include <algorithm>
#include <filesystem>
#include <functional>
#include <set>

namespace tarvo {
namespace {

using State = GameManager::GAME_STATE;
using TarvoIntegration::PlayerData;

class Races;

// What a case must leave behind. Profile counters are absolute; -1 skips a check.
struct Outcome {
    State state = State::IN_GAME;
    std::int32_t level = -1;
    std::int32_t stars = -1;
    std::int32_t livesLost = 0;
    std::int32_t coinsSpent = 0;
    std::int32_t collected = -1;
    std::int32_t inGameStar = -1;
    std::int32_t playing = -1; // GameManager.currentLevel
    bool winShown = false;
    bool failShown = false;
    std::vector<std::string> applied{};
    std::vector<std::string> notApplied{};
    int boardsBuilt = -1; // boards built after the case's own set-up
    bool hintFound = false;
};

struct RaceCase {
    const char* name;
    std::function<void(Races&)> play;
    Outcome outcome;
};

class Races : public test::GameSession, public ::testing::WithParamInterface<RaceCase> {
public:
    using GameSession::Counter;
    using GameSession::frame;
    using GameSession::Frames;
    using GameSession::manager;
    using GameSession::Rules;
    using GameSession::Seconds;
    using GameSession::SetCounters;
    using GameSession::Tap;
    using GameSession::View;

    FlyingStarRoot* flying = nullptr;
    std::int32_t livesBefore = 0;
    std::int32_t coinsBefore = 0;
    platform::LogCapture log;

    void AttachStars(
        platform::Engine& built, GameManager& gm, platform::Node& canvas, platform::UiRect* target) override
    {
        flying = &FlyingStarRoot::Attach(built, gm, canvas, target);
    }

    // Before the case's own taps: what it is measured against.
    void Mark()
    {
        livesBefore = Counter("Lives");
        coinsBefore = Counter("Coin");
        log.Clear();
    }

    std::int32_t Collected() const { return Rules().currentCollectWares; }
    void SetClock(float seconds) { Rules().currentTime = seconds; }

    glm::vec2 Screen(glm::vec3 world) const
    {
        const glm::vec3 at = engine.MainCamera()->WorldToScreen(world);
        return {at.x, at.y};
    }
    ShelfController& Shelf(std::size_t index) const
    {
        return *manager->gameBoard->shelfControllerList[index];
    }
    void Drag(glm::vec2 from, glm::vec2 to)
    {
        input.PointerDown(from);
        Frames(1);
        input.PointerMove((from + to) * 0.5f);
        Frames(1);
        input.PointerMove(to);
        Frames(1);
        input.PointerUp(to);
        Frames(1);
    }
    // Level 1's tutorial layout: the first drag clears one set, the second the last.
    void TutorialDrag(int which)
    {
        ShelfController& first = Shelf(0);
        ShelfController& target = Shelf(which == 0 ? 1 : 2);
        const std::size_t column = which == 0 ? 2 : 0;
        const glm::vec3 from = first.shelfSlotList[0].waresInRowSlot[column]->GetTransform().Position()
            + glm::vec3(0, 0.4f, 0);
        const glm::vec3 to
            = target.shelfSlotList[0].warePointList[2]->GetTransform().Position() + glm::vec3(0, 0.6f, 0);
        Drag(Screen(from), Screen(to));
    }
    // Frames until done() holds, at most limit; the count, or -1.
    int FramesUntil(const std::function<bool()>& done, int limit = 120)
    {
        for (int i = 1; i <= limit; ++i) {
            Frames(1);
            if (done()) {
                return i;
            }
        }
        return -1;
    }
    // Level 1 up to early frames before its last set lands; the number of frames a clear takes.
    int UpToTheLastClear(int early = 1)
    {
        PlayFromHome();
        Mark();
        TutorialDrag(0);
        const int landing = FramesUntil([this] { return Collected() == 3; });
        EXPECT_GT(landing, 1);
        Seconds(0.5);
        TutorialDrag(1);
        Frames(landing - early);
        EXPECT_EQ(Collected(), 3);
        return landing;
    }
    // Level 1 won, 0.5 s into the wait before the win view.
    void InTheWinWait()
    {
        UpToTheLastClear();
        Frames(1);
        ASSERT_EQ(manager->currentState, State::LEVEL_CLEAR);
        Seconds(0.5);
    }
    void WinViewUp()
    {
        InTheWinWait();
        Seconds(2.5);
        ASSERT_TRUE(manager->uiManager->winView->isShow);
        Mark();
    }
    void FailViewUp()
    {
        PlayFromHome();
        SetClock(0.01f);
        Seconds(0.3);
        ASSERT_TRUE(manager->uiManager->failView->isShow);
        Mark();
    }
    void PauseUp()
    {
        PlayFromHome();
        Tap("GameView/TopBar/Pause");
        Seconds(0.2);
        ASSERT_TRUE(manager->uiManager->pauseView->isShow);
        Mark();
    }
    void DoubleTap(const char* path)
    {
        Tap(path);
        Tap(path);
    }

    // A mid-game level with every booster in stock.
    void PlayLevelFive()
    {
        SetCounters({{"Level", 5}, {"Hint", 3}, {"Shuffle", 3}, {"Freeze", 3}});
        // The same deal every run, one where the hint has a set to take.
        platform::Random::Seed(3);
        PlayFromHome();
        ASSERT_EQ(manager->currentLevel, 5);
        Mark();
    }
    // Finds a front row with two wares and an empty place and a pickable front ware on another
    // shelf, makes the three one product by swapping product ids with wares elsewhere (the level
    // keeps every product's count), and drags the third into the place: the set clears.
    void ClearASet()
    {
        std::vector<WaresController*> all;
        for (const auto* list :
            {&manager->gameBoard->shelfControllerList, &manager->gameBoard->singlePushControllerList}) {
            for (const auto& shelf : *list) {
                for (const ShelfSlot& row : shelf->shelfSlotList) {
                    for (const auto& ware : row.waresInRowSlot) {
                        if (ware) {
                            all.push_back(ware.Get());
                        }
                    }
                }
            }
        }
        const auto& shelves = manager->gameBoard->shelfControllerList;
        // Shelves with rows behind first, so the clear is followed by a push.
        for (const bool deep : {true, false}) {
            for (const auto& target : shelves) {
                if ((target->shelfSlotList.size() > 1) != deep) {
                    continue;
                }
                const auto& front = target->shelfSlotList.front().waresInRowSlot;
                std::vector<WaresController*> pair;
                std::size_t empty = front.size();
                for (std::size_t c = 0; c < front.size(); ++c) {
                    if (!front[c]) {
                        empty = c;
                    } else if (!ShelfMoves::IsBusy(*front[c])) {
                        pair.push_back(front[c].Get());
                    }
                }
                if (pair.size() != 2 || empty == front.size()) {
                    continue;
                }
                for (const auto& source : shelves) {
                    if (source == target) {
                        continue;
                    }
                    WaresController* moved = nullptr;
                    for (const auto& ware : source->shelfSlotList.front().waresInRowSlot) {
                        if (ware && !ShelfMoves::IsBusy(*ware)) {
                            moved = ware.Get();
                            break;
                        }
                    }
                    if (moved == nullptr) {
                        continue;
                    }
                    const std::int32_t product = pair[0]->waresID;
                    const std::vector<WaresController*> set = {pair[0], pair[1], moved};
                    for (WaresController* ware : {pair[1], moved}) {
                        if (ware->waresID == product) {
                            continue;
                        }
                        const auto partner
                            = std::find_if(all.begin(), all.end(), [&](const WaresController* other) {
                                  return other->waresID == product
                                      && std::find(set.begin(), set.end(), other) == set.end()
                                      && !ShelfMoves::IsBusy(*other);
                              });
                        ASSERT_NE(partner, all.end());
                        std::swap((*partner)->waresID, ware->waresID);
                    }
                    const glm::vec3 from = moved->GetTransform().Position() + glm::vec3(0, 0.4f, 0);
                    const glm::vec3 to
                        = target->shelfSlotList[0].warePointList[empty]->GetTransform().Position()
                        + glm::vec3(0, 0.6f, 0);
                    Drag(Screen(from), Screen(to));
                    ASSERT_TRUE(ShelfMoves::IsClearing(*pair[0])) << "the drag completed a set";
                    return;
                }
            }
        }
        FAIL() << "no front row to complete";
    }
    void WhileAClearSlides(const std::function<void()>& booster)
    {
        PlayLevelFive();
        ClearASet();
        Frames(2);
        booster();
    }
    void WhileRowsMoveForward(const std::function<void()>& booster)
    {
        PlayLevelFive();
        ClearASet();
        ASSERT_GT(FramesUntil([this] { return Collected() == 3; }), 0);
        booster();
    }

    void Check(const Outcome& want)
    {
        // Long enough for every clear, push, hint flight and win step to end.
        Seconds(3.0);
        SetClock(100.0f);
        EXPECT_EQ(manager->currentState, want.state);
        ExpectBoardAgrees();
        const bool win = manager->uiManager->winView->IsShown();
        const bool fail = manager->uiManager->failView->IsShown();
        EXPECT_FALSE(win && fail) << "one end view at most";
        EXPECT_EQ(win, want.winShown);
        EXPECT_EQ(fail, want.failShown);
        if (want.level >= 0) {
            EXPECT_EQ(Counter("Level"), want.level);
        }
        if (want.stars >= 0) {
            EXPECT_EQ(Counter("Star"), want.stars);
        }
        if (want.playing >= 0) {
            EXPECT_EQ(manager->currentLevel, want.playing);
        }
        EXPECT_EQ(Counter("Lives"), livesBefore - want.livesLost);
        EXPECT_EQ(Counter("Coin"), coinsBefore - want.coinsSpent);
        if (want.collected >= 0) {
            EXPECT_EQ(Collected(), want.collected);
        }
        if (want.inGameStar >= 0) {
            EXPECT_EQ(manager->rules.inGameStar, want.inGameStar);
            EXPECT_EQ(flying->PendingStars(), 0);
        }
        for (const std::string& key : want.applied) {
            EXPECT_TRUE(PlayerData::Store()->WasApplied(key)) << key;
        }
        for (const std::string& key : want.notApplied) {
            EXPECT_FALSE(PlayerData::Store()->WasApplied(key)) << key;
        }
        if (want.hintFound) {
            EXPECT_TRUE(log.Contains(platform::LogLevel::Info, "Find pair ")) << "the hint had a set to take";
        }
        if (want.boardsBuilt >= 0) {
            const auto lines = log.Lines();
            EXPECT_EQ(
                std::count_if(lines.begin(), lines.end(),
                    [](const platform::LogLine& line) { return line.text.starts_with("Shelf Count "); }),
                want.boardsBuilt);
        }
        ExpectProfileToolAccepts();
    }

    // Every ware object in the scene sits in exactly one place of the board's rows, at rest on
    // its marker, and the count of wares left is what the level has not cleared.
    void ExpectBoardAgrees()
    {
        std::multiset<const WaresController*> inRows;
        std::vector<std::pair<const WaresController*, const platform::Node*>> placed;
        for (const auto* list :
            {&manager->gameBoard->shelfControllerList, &manager->gameBoard->singlePushControllerList}) {
            for (const auto& shelf : *list) {
                for (const ShelfSlot& row : shelf->shelfSlotList) {
                    for (std::size_t c = 0; c < row.waresInRowSlot.size(); ++c) {
                        if (const WaresController* ware = row.waresInRowSlot[c].Get()) {
                            inRows.insert(ware);
                            placed.emplace_back(ware, row.warePointList[c].Get());
                        }
                    }
                }
            }
        }
        std::multiset<const WaresController*> inScene;
        for (const WaresController* ware : engine.FindComponents<WaresController>(true)) {
            inScene.insert(ware);
        }
        EXPECT_EQ(inRows, inScene) << "the rows hold every ware of the scene, each once";
        for (const auto& [ware, marker] : placed) {
            ASSERT_NE(marker, nullptr);
            EXPECT_LT(
                glm::distance(ware->GetTransform().Position(), marker->GetTransform().Position()), 1e-3f)
                << "a ware rests on its place";
            EXPECT_EQ(ware->currentState, STATE::IDLE);
        }
        if (manager->gameBoard->shelfRoot && manager->currentState == State::IN_GAME) {
            EXPECT_EQ(static_cast<std::int32_t>(inScene.size()), Rules().collectWaresMax - Collected());
        }
    }

    void ExpectProfileToolAccepts()
    {
        const std::filesystem::path folder = data.path / LocalAccount::ProfilesFolder;
        int files = 0;
        for (const auto& entry : std::filesystem::directory_iterator(folder)) {
            if (entry.path().extension() != ".json") {
                continue;
            }
            const apptest::ProgramRun run = apptest::RunProgram(
                std::string(TARVO_BINARY_DIR) + "/tarvo-profile check '" + entry.path().string() + "' 2>&1");
            EXPECT_EQ(run.exitCode, 0) << run.output;
            ++files;
        }
        // None before the first change is committed.
        EXPECT_LE(files, 1);
    }
};

Outcome Level5Playing(std::int32_t collected)
{
    return {.state = State::IN_GAME,
        .level = 5,
        .collected = collected,
        .playing = 5,
        .notApplied = {"level:5"},
        .hintFound = collected == 6};
}

// Level 1 won once: two stars (the second clear's combo), the next level in the profile.
Outcome Level1Won()
{
    return {.state = State::LEVEL_CLEAR,
        .level = 2,
        .stars = 2,
        .collected = 6,
        .inGameStar = 2,
        .playing = 1,
        .winShown = true,
        .applied = {"level:1"}};
}

// Taps a booster's button while a set slides into its clear, or while the rows behind it move up.
std::function<void(Races&)> BoosterWhile(GameView::BoostType type, bool rowsMoving)
{
    return [type, rowsMoving](Races& r) {
        const auto tap = [&r, type] {
            const GameView& view = r.View();
            const auto& item = type == GameView::BoostType::HINT ? view.hintItem
                : type == GameView::BoostType::SHUFFLE           ? view.shuffleItem
                                                                 : view.freezeItem;
            r.Tap(item->GetNode());
        };
        if (rowsMoving) {
            r.WhileRowsMoveForward(tap);
        } else {
            r.WhileAClearSlides(tap);
        }
    };
}

const RaceCase kCases[] = {
    {"HintWhileASetClears", BoosterWhile(GameView::BoostType::HINT, false), Level5Playing(6)},
    {"HintWhileRowsMoveForward", BoosterWhile(GameView::BoostType::HINT, true), Level5Playing(6)},
    {"ShuffleWhileASetClears", BoosterWhile(GameView::BoostType::SHUFFLE, false), Level5Playing(3)},
    {"ShuffleWhileRowsMoveForward", BoosterWhile(GameView::BoostType::SHUFFLE, true), Level5Playing(3)},
    {"FreezeWhileASetClears", BoosterWhile(GameView::BoostType::FREEZE, false), Level5Playing(3)},
    {"FreezeWhileRowsMoveForward", BoosterWhile(GameView::BoostType::FREEZE, true), Level5Playing(3)},
    {"TwoBoostersInOneClear",
        [](Races& r) {
            r.WhileAClearSlides([&r] {
                r.Tap(r.View().shuffleItem->GetNode());
                r.Tap(r.View().hintItem->GetNode());
            });
        },
        Level5Playing(6)},

    // The pause button does nothing once the level is won, so none of the pause view's buttons
    // can reach the won level.
    {"PauseThenContinueInTheWinWait",
        [](Races& r) {
            r.InTheWinWait();
            r.Tap("GameView/TopBar/Pause");
            r.Tap("PauseView/Card/Continue");
        },
        Level1Won()},
    {"PauseThenReplayInTheWinWait",
        [](Races& r) {
            r.InTheWinWait();
            r.Tap("GameView/TopBar/Pause");
            r.Tap("PauseView/Card/Replay");
        },
        Level1Won()},
    {"PauseThenHomeInTheWinWait",
        [](Races& r) {
            r.InTheWinWait();
            r.Tap("GameView/TopBar/Pause");
            r.Tap("PauseView/Card/Home");
        },
        Level1Won()},
    // A pause opened while the last set still slides closes when the set lands.
    {"PauseOpenWhenTheLastSetLands",
        [](Races& r) {
            r.UpToTheLastClear(6);
            r.Tap("GameView/TopBar/Pause");
            ASSERT_EQ(r.manager->currentState, State::IN_GAME_POPUP);
            r.Seconds(0.5);
            EXPECT_FALSE(r.manager->uiManager->pauseView->IsShown());
            r.Tap("PauseView/Card/Continue");
            r.Tap("PauseView/Card/Replay");
        },
        Level1Won()},
    // Leaving in the win wait (as a late call would): the win is settled, its view never shows.
    {"ReplayInTheWinWait",
        [](Races& r) {
            r.InTheWinWait();
            r.manager->ReplayLevel();
        },
        {.state = State::IN_GAME,
            .level = 2,
            .stars = 2,
            .collected = 0,
            .inGameStar = 0,
            .playing = 1,
            .applied = {"level:1"},
            .boardsBuilt = 1}},
    {"HomeInTheWinWait",
        [](Races& r) {
            r.InTheWinWait();
            r.manager->BackToHome();
        },
        {.state = State::IN_HOME,
            .level = 2,
            .stars = 2,
            .inGameStar = 0,
            .playing = 2,
            .applied = {"level:1"}}},

    // Clock and last clear in one frame: the tick runs before the clear lands.
    {"ClockRunsOutInTheFrameTheLastSetLands",
        [](Races& r) {
            r.UpToTheLastClear();
            r.SetClock(0.5f * static_cast<float>(Races::frame));
            r.Frames(1);
            EXPECT_EQ(r.Collected(), 3) << "the clear landed after the time-out and does not count";
        },
        {.state = State::TIME_OUT,
            .level = 1,
            .stars = 0,
            .collected = 3,
            .playing = 1,
            .failShown = true,
            .notApplied = {"level:1"}}},
    {"GivingUpAfterTheClockWonTheRace",
        [](Races& r) {
            r.UpToTheLastClear();
            r.SetClock(0.5f * static_cast<float>(Races::frame));
            r.Frames(1);
            r.Seconds(0.3);
            r.Tap("FailView/Card/Close");
        },
        {.state = State::IN_HOME, .level = 1, .stars = 0, .livesLost = 1, .notApplied = {"level:1"}}},
    {"PaidResumeCountsTheClearThatLandedLate",
        [](Races& r) {
            r.UpToTheLastClear();
            r.SetClock(0.5f * static_cast<float>(Races::frame));
            r.Frames(1);
            r.SetCounters({{"Coin", 1000}});
            r.Mark();
            r.Seconds(0.3);
            r.Tap("FailView/Card/ResumeByCoin");
        },
        {.state = State::LEVEL_CLEAR,
            .level = 2,
            .stars = 2,
            .coinsSpent = 400,
            .collected = 6,
            .playing = 1,
            .winShown = true,
            .applied = {"level:1"}}},
    {"LastSetLandsAFrameBeforeTheClockRunsOut",
        [](Races& r) {
            r.UpToTheLastClear();
            r.SetClock(1.5f * static_cast<float>(Races::frame));
            r.Frames(1);
        },
        Level1Won()},

    // Stars in flight when their level is left land nowhere.
    {"ReplayWhileStarsFly",
        [](Races& r) {
            r.PlayLevelFive();
            r.ClearASet();
            r.ClearASet();
            r.Seconds(0.5);
            ASSERT_EQ(r.flying->PendingStars(), 2);
            r.Tap("GameView/TopBar/Pause");
            r.Seconds(0.2);
            r.Tap("PauseView/Card/Replay");
        },
        {.state = State::IN_GAME,
            .level = 5,
            .collected = 0,
            .inGameStar = 0,
            .playing = 5,
            .boardsBuilt = 1}},
    {"NextWhileStarsFly",
        [](Races& r) {
            r.UpToTheLastClear();
            r.Frames(3);
            ASSERT_EQ(r.flying->PendingStars(), 2);
            r.manager->NextLevel();
        },
        {.state = State::IN_GAME,
            .level = 2,
            .stars = 2,
            .collected = 0,
            .inGameStar = 0,
            .playing = 2,
            .applied = {"level:1"}}},

    // A second tap lands while the view fades out.
    {"DoubleTapNext",
        [](Races& r) {
            r.WinViewUp();
            r.DoubleTap("WinView/Content/Next");
        },
        {.state = State::IN_GAME,
            .level = 2,
            .stars = 2,
            .collected = 0,
            .inGameStar = 0,
            .playing = 2,
            .applied = {"level:1"},
            .boardsBuilt = 1}},
    {"DoubleClaim",
        [](Races& r) {
            r.WinViewUp();
            r.manager->uiManager->winView->ClaimRW();
            r.manager->uiManager->winView->ClaimRW();
        },
        {.state = State::IN_GAME,
            .level = 2,
            .stars = 2,
            .collected = 0,
            .playing = 2,
            .applied = {"level:1"},
            .boardsBuilt = 1}},
    {"DoubleTapGiveUp",
        [](Races& r) {
            r.FailViewUp();
            r.DoubleTap("FailView/Card/Close");
        },
        {.state = State::IN_HOME, .level = 1, .livesLost = 1}},
    {"DoubleTapResumeByCoin",
        [](Races& r) {
            r.FailViewUp();
            r.SetCounters({{"Coin", 1000}});
            r.Mark();
            r.DoubleTap("FailView/Card/ResumeByCoin");
            EXPECT_NEAR(r.Rules().currentTime, 60.0f, 0.1f);
        },
        {.state = State::IN_GAME, .level = 1, .coinsSpent = 400, .collected = 0, .playing = 1}},
    {"DoubleTapResumeByAds",
        [](Races& r) {
            r.FailViewUp();
            r.SetCounters({{"Coin", 1000}});
            r.Mark();
            r.DoubleTap("FailView/Card/ResumeByAds");
        },
        {.state = State::IN_GAME, .level = 1, .coinsSpent = 400, .collected = 0, .playing = 1}},
    {"DoubleTapContinue",
        [](Races& r) {
            r.PauseUp();
            r.DoubleTap("PauseView/Card/Continue");
        },
        {.state = State::IN_GAME, .level = 1, .collected = 0, .playing = 1, .boardsBuilt = 0}},
    {"DoubleTapReplay",
        [](Races& r) {
            r.PauseUp();
            r.DoubleTap("PauseView/Card/Replay");
        },
        {.state = State::IN_GAME, .level = 1, .collected = 0, .playing = 1, .boardsBuilt = 1}},
    {"DoubleTapHome",
        [](Races& r) {
            r.PauseUp();
            r.DoubleTap("PauseView/Card/Home");
        },
        {.state = State::IN_HOME, .level = 1, .playing = 1, .boardsBuilt = 0}},
};

TEST_P(Races, EndsOnceWithTheBoardAndTheProfileInStep)
{
    GetParam().play(*this);
    Check(GetParam().outcome);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, Races, ::testing::ValuesIn(kCases), [](const auto& row) { return std::string(row.param.name); });

} // namespace
} // namespace tarvo
