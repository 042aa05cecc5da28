/*
 * Plays drags on small boards through simulated pointer input and checks picking, dropping,
 * pushing rows forward and clearing sets. A drag takes a ware out of its front row and puts it in
 * an empty place of the target or back where it was; then an emptied source row is dropped and the
 * target is checked for a set. Rows change on release, while slides, rests and clears need engine
 * time, so the waits between steps matter. The recording host counts sounds, stars and progress
 * calls.
 */
#include "BoardTestScene.h"

#include "board/ShelfMoves.h"
#include "board/WareMoves.h"

namespace tarvo {
namespace {

using test::BoardScene;

class MovesTest : public BoardScene { };

TEST_F(MovesTest, OnlyIdleFrontRowWaresCanBePicked)
{
    ShelfController& shelf = AddShelf({{0, 1, 2}, {3, 0, 0}});
    AddShelf({{0, 0, 0}});

    // Column 0 of the front row is empty: the press reaches the darkened ware behind it.
    input.PointerDown(ScreenOfPlace(shelf, 0, 1));
    Frames(1);
    EXPECT_FALSE(board->currentSelectWares);
    // Each press is released before the next, so that every PointerDown starts a new pick.
    input.PointerUp(ScreenOfPlace(shelf, 0, 1));
    Frames(1);

    // Sets by hand the state a ware has while it rests after a push or clears. The ware is in the
    // front row, so its state is all that rules it out.
    At(shelf, 0, 1)->currentState = STATE::PROCESS;
    input.PointerDown(ScreenOfPlace(shelf, 1));
    Frames(1);
    EXPECT_FALSE(board->currentSelectWares);
    input.PointerUp(ScreenOfPlace(shelf, 1));
    Frames(1);

    input.PointerDown(ScreenOfPlace(shelf, 2));
    Frames(1);
    ASSERT_TRUE(board->currentSelectWares);
    EXPECT_EQ(board->currentSelectWares->waresID, 2);
    EXPECT_EQ(At(shelf, 0, 2), nullptr) << "a picked ware leaves its place";
    EXPECT_NEAR(board->focusInZ, 2.0f, 1e-4f);
}

TEST_F(MovesTest, NothingIsPickedOutsidePlay)
{
    ShelfController& shelf = AddShelf({{1, 2, 3}});
    host.inGame = false;
    input.PointerDown(ScreenOfPlace(shelf, 0));
    Frames(1);
    EXPECT_FALSE(board->currentSelectWares);
    EXPECT_EQ(At(shelf, 0, 0)->waresID, 1);
}

// Three releases that must fail: over a full front row, over a single-push shelf, and away from
// the shelves. The ware belongs to its row again on release, though its object is still on the way
// back.
TEST_F(MovesTest, FailedDropsSlideBackInAFifthOfASecond)
{
    ShelfController& source = AddShelf({{1, 2, 0}});
    ShelfController& full = AddShelf({{4, 5, 6}});
    ShelfController& single = AddShelf({{7}, {8}, {9}, {4}}, ShelfType::SINGLE);
    const glm::vec3 rest = At(source, 0, 0)->GetTransform().Position();
    const glm::vec2 emptySpace{20.0f, 40.0f};

    for (const glm::vec2 target : {ScreenOfPlace(full, 1), ScreenOfPlace(single, 0), emptySpace}) {
        Drag(ScreenOfPlace(source, 0), target);
        WaresController* ware = At(source, 0, 0);
        ASSERT_NE(ware, nullptr) << "the ware is back in its place at once";
        EXPECT_FALSE(board->currentSelectWares);
        Seconds(0.1);
        EXPECT_GT(glm::distance(ware->GetTransform().Position(), rest), 0.05f) << "still sliding";
        // With the 0.1 seconds before, this makes 0.22, just past the slide of 0.2. The ware is
        // then at rest and can be picked for the next target.
        Seconds(0.12);
        EXPECT_NEAR(glm::distance(ware->GetTransform().Position(), rest), 0.0f, 1e-3f);
    }
    EXPECT_EQ(Row(full, 0), (std::vector<int>{4, 5, 6}));
    // The select sound belongs to a drop that succeeds; three failed ones leave the count at zero.
    EXPECT_EQ(host.selectSounds, 0);
}

TEST_F(MovesTest, DropGoesToTheNearestEmptyPlaceAndTheLowerColumnOnATie)
{
    ShelfController& source = AddShelf({{1, 2, 3}});
    ShelfController& target = AddShelf({{0, 4, 0}});

    // Released right over place 2: place 2 is nearer than place 0.
    Drag(ScreenOfPlace(source, 0), ScreenOfPlace(target, 2));
    EXPECT_EQ(Row(target, 0), (std::vector<int>{0, 4, 1}));
    EXPECT_EQ(host.selectSounds, 1);
    Seconds(0.2);
    EXPECT_NEAR(glm::distance(At(target, 0, 2)->GetTransform().Position(),
                    target.shelfSlotList[0].warePointList[2]->GetTransform().Position()),
        0.0f, 1e-3f);

    // Put the middle ware away so that places 0 and 1 are empty, then release exactly halfway.
    ShelfController& third = AddShelf({{0, 0, 0}});
    // Takes the 4 out, which leaves the target as {0, 0, 1} with places 0 and 1 open for the tie.
    Drag(ScreenOfPlace(target, 1), ScreenOfPlace(third, 1));
    const glm::vec3 p0 = target.shelfSlotList[0].warePointList[0]->GetTransform().Position();
    const glm::vec3 p1 = target.shelfSlotList[0].warePointList[1]->GetTransform().Position();
    // The midpoint is equally far from both places, so the lower column wins and the result is 0.
    // At place 1 itself the distance there is zero and the result is 1.
    EXPECT_EQ(ShelfMoves::FindEmptySlotInShelf(target, (p0 + p1) * 0.5f), 0);
    EXPECT_EQ(ShelfMoves::FindEmptySlotInShelf(target, p1), 1);
    const ShelfController& full = AddShelf({{7, 8, 9}});
    EXPECT_EQ(ShelfMoves::FindEmptySlotInShelf(full, p1), -1) << "a full row has no place";
}

TEST_F(MovesTest, EmptiedFrontRowPushesTheRowsForwardAndTheyRestBeforeTheyCanBePicked)
{
    ShelfController& source = AddShelf({{1, 0, 0}, {2, 3, 4}, {5, 6, 7}});
    ShelfController& target = AddShelf({{0, 0, 0}});
    // A pushed ware is moved and not recreated, so this pointer stays good and shows the same
    // object before and after.
    WaresController* behind = At(source, 1, 0);
    const float restZ = source.shelfSlotList[0].warePointList[0]->GetTransform().Position().z;

    Drag(ScreenOfPlace(source, 0), ScreenOfPlace(target, 0));
    ASSERT_EQ(source.shelfSlotList.size(), 2u);
    EXPECT_EQ(Row(source, 0), (std::vector<int>{2, 3, 4}));
    EXPECT_EQ(behind->deptID, 0);
    EXPECT_EQ(At(source, 1, 0)->deptID, 1);
    EXPECT_EQ(behind->currentState, STATE::PROCESS);
    EXPECT_TRUE(behind->IsVisible());
    EXPECT_TRUE(At(source, 1, 2)->IsVisible()) << "the row that moved up to second place shows";
    EXPECT_NEAR(source.shelfSlotList[0].warePointList[0]->GetTransform().Position().z, restZ, 1e-4f);

    Seconds(0.1);
    EXPECT_EQ(behind->currentState, STATE::PROCESS);
    Seconds(0.12);
    EXPECT_EQ(behind->currentState, STATE::IDLE);
    EXPECT_NEAR(behind->GetTransform().Position().z, restZ, 1e-3f);
}

// A shelf keeps at least one row. With nothing behind it the emptied row stays as {0, 0, 0},
// otherwise the shelf would have no place for a later drop.
TEST_F(MovesTest, TheLastWareOfAOneRowShelfLeavesAnEmptyRowThatTakesWares)
{
    ShelfController& one = AddShelf({{1, 0, 0}});
    ShelfController& other = AddShelf({{2, 0, 0}});
    Drag(ScreenOfPlace(one, 0), ScreenOfPlace(other, 2));
    ASSERT_EQ(one.shelfSlotList.size(), 1u);
    EXPECT_EQ(Row(one, 0), (std::vector<int>{0, 0, 0}));
    Drag(ScreenOfPlace(other, 0), ScreenOfPlace(one, 1));
    EXPECT_EQ(Row(one, 0), (std::vector<int>{0, 2, 0}));
}

// The dropped 1 fills the gap in {1, 0, 1}. The set is locked in PROCESS on release, but progress
// is reported when the clear lands, and the next row then moves up.
TEST_F(MovesTest, ACompletedSetClearsAfterTheSlideAndIsCountedOnce)
{
    ShelfController& source = AddShelf({{1, 0, 0}, {4, 5, 6}});
    ShelfController& target = AddShelf({{1, 0, 1}, {2, 3, 2}});
    platform::Ref<WaresController> left = At(target, 0, 0);

    Drag(ScreenOfPlace(source, 0), ScreenOfPlace(target, 1));
    // The source was emptied and pushed before the target was checked.
    EXPECT_EQ(Row(source, 0), (std::vector<int>{4, 5, 6}));
    EXPECT_EQ(left->currentState, STATE::PROCESS);
    EXPECT_EQ(host.progressCalls, 0);

    // At 0.35 seconds the slide has begun but not ended; at 0.45 the wares are gone. Checking on
    // both sides of the end pins down the timing.
    Seconds(0.35);
    EXPECT_TRUE(left) << "the outer wares wait a quarter second, then slide";
    Seconds(0.1);
    EXPECT_FALSE(left);
    EXPECT_EQ(host.progressCalls, 1);
    EXPECT_EQ(host.comboSounds, 1);
    EXPECT_EQ(host.haptics, 1);
    EXPECT_TRUE(host.stars.empty()) << "the first clear of a combo earns no star";
    EXPECT_EQ(Row(target, 0), (std::vector<int>{2, 3, 2}));
    EXPECT_EQ(target.shelfSlotList.size(), 1u);
    EXPECT_TRUE(host.comboVfx->IsPlaying());
    Frames(1);
    // Nine wares less the cleared three: 4, 5, 6 on the source and 2, 3, 2 on the target.
    EXPECT_EQ(engine.FindComponents<WaresController>(true).size(), 6u);
}

// The shelf c supplies the missing 1 for a and then the missing 2 for b, so two sets clear within
// one combo. The star appears at the second, half a unit above the middle place and one unit along
// z.
TEST_F(MovesTest, SecondClearOfAComboSpawnsAStarWorthTwoAndARefusedRecordCountsNothing)
{
    ShelfController& a = AddShelf({{1, 1, 0}});
    ShelfController& b = AddShelf({{2, 2, 0}});
    ShelfController& c = AddShelf({{1, 2, 0}});
    ShelfController& d = AddShelf({{3, 3, 3}});

    Drag(ScreenOfPlace(c, 0), ScreenOfPlace(a, 2));
    Seconds(0.5);
    Drag(ScreenOfPlace(c, 1), ScreenOfPlace(b, 2));
    Seconds(0.5);
    ASSERT_EQ(host.recorded, 2);
    ASSERT_EQ(host.stars.size(), 1u);
    EXPECT_EQ(host.stars[0].second, 2);
    const glm::vec3 middle = b.shelfSlotList[0].warePointList[1]->GetTransform().Position();
    EXPECT_NEAR(glm::distance(host.stars[0].first, middle + glm::vec3(0.0f, 0.5f, 1.0f)), 0.0f, 1e-4f);

    // The in-level view refuses the record: nothing counts, no star.
    host.recordSucceeds = false;
    // The three 3s stood as a set from the start, but a shelf is checked when a ware is dropped on
    // it. Moving one out and back brings on that check.
    Drag(ScreenOfPlace(d, 0), ScreenOfPlace(a, 0));
    Drag(ScreenOfPlace(a, 0), ScreenOfPlace(d, 0));
    Seconds(0.5);
    // The third call was made and refused, so the calls go up while the recorded clears and the
    // combo stay at 2.
    EXPECT_EQ(host.progressCalls, 3);
    EXPECT_EQ(host.recorded, 2);
    EXPECT_EQ(host.comboCount, 2);
    EXPECT_EQ(host.stars.size(), 1u) << "the combo still shows 2, but a refused clear earns no star";
}

// Clearing the 1s pushes the 2s forward, and a push does not check the new front row. This keeps
// one drop from setting off a chain of clears.
TEST_F(MovesTest, APushedInSetStandsUntilTheShelfIsCheckedAgain)
{
    ShelfController& shelf = AddShelf({{1, 1, 0}, {2, 2, 2}});
    ShelfController& other = AddShelf({{1, 3, 0}});
    Drag(ScreenOfPlace(other, 0), ScreenOfPlace(shelf, 2));
    Seconds(0.5);
    ASSERT_EQ(host.recorded, 1);
    EXPECT_EQ(Row(shelf, 0), (std::vector<int>{2, 2, 2})) << "pushed in, not cleared";
    // Shows that no late clear follows, and also lets the pushed wares finish their rest; until
    // then the next drag could not pick one.
    Seconds(0.2);
    EXPECT_EQ(host.recorded, 1);

    // Moving one of them away and back clears it.
    Drag(ScreenOfPlace(shelf, 0), ScreenOfPlace(other, 0));
    Drag(ScreenOfPlace(other, 0), ScreenOfPlace(shelf, 0));
    Seconds(0.5);
    EXPECT_EQ(host.recorded, 2);
    EXPECT_EQ(Row(shelf, 0), (std::vector<int>{0, 0, 0}));
}

// Picking the middle ware leaves {2, 0, 2}, so its own place is the one empty place and the ware
// returns there. That drop still checks the shelf, and progress is called a second time, after the
// call for the 1s.
TEST_F(MovesTest, APushedInSetDroppedBackIntoItsOwnRowClearsOnce)
{
    ShelfController& shelf = AddShelf({{1, 1, 0}, {2, 2, 2}});
    ShelfController& other = AddShelf({{1, 3, 0}});
    Drag(ScreenOfPlace(other, 0), ScreenOfPlace(shelf, 2));
    Seconds(0.7);
    ASSERT_EQ(Row(shelf, 0), (std::vector<int>{2, 2, 2}));
    Drag(ScreenOfPlace(shelf, 1), ScreenOfPlace(shelf, 1));
    Seconds(0.5);
    EXPECT_EQ(host.progressCalls, 2);
    EXPECT_EQ(Row(shelf, 0), (std::vector<int>{0, 0, 0}));
}

// Two timers overlap on the same wares. The push leaves {2, 2, 0} resting in PROCESS, and the
// third 2 completes the set before that rest ends. If the end of the rest set them back to IDLE, a
// ware could be dragged out of a set that is clearing.
TEST_F(MovesTest, ASetCompletedWhilePushedWaresRestStaysOutOfReach)
{
    ShelfController& shelf = AddShelf({{1, 0, 0}, {2, 2, 0}});
    ShelfController& other = AddShelf({{2, 0, 0}});
    ShelfController& spare = AddShelf({{0, 0, 0}});
    Drag(ScreenOfPlace(shelf, 0), ScreenOfPlace(spare, 0));
    // A Ref, since the clear destroys this ware and the test then checks that it is gone.
    platform::Ref<WaresController> pushed = At(shelf, 0, 0);
    ASSERT_EQ(pushed->currentState, STATE::PROCESS);
    // Within the rest after the push, the third ware completes the set.
    Drag(ScreenOfPlace(other, 0), ScreenOfPlace(shelf, 2));
    Seconds(0.2);
    EXPECT_EQ(pushed->currentState, STATE::PROCESS) << "the rest's end leaves a clearing ware alone";
    input.PointerDown(ScreenOfPlace(shelf, 0));
    Frames(1);
    EXPECT_FALSE(board->currentSelectWares);
    input.PointerUp(ScreenOfPlace(shelf, 0));
    // Together with the 0.2 seconds above this outlasts the wait and the slide of the clear.
    Seconds(0.4);
    EXPECT_FALSE(pushed);
    EXPECT_EQ(host.recorded, 1);
}

// Each row holds one ware, so every pick empties the front row and the shelf goes from four rows
// to three to two. Unlike on a three-column shelf, the ware moving up stays IDLE, so the second
// drag can follow after a single frame.
TEST_F(MovesTest, SinglePushShelfHandsOutOneWareAtATime)
{
    ShelfController& single = AddShelf({{1}, {2}, {3}, {4}}, ShelfType::SINGLE);
    ShelfController& target = AddShelf({{0, 0, 0}});
    WaresController* next = At(single, 1, 0);
    EXPECT_FALSE(next->IsVisible()) << "only the front ware of a single-push shelf shows";

    Drag(ScreenOfPlace(single, 0), ScreenOfPlace(target, 0));
    ASSERT_EQ(single.shelfSlotList.size(), 3u);
    EXPECT_EQ(At(single, 0, 0), next);
    EXPECT_EQ(next->deptID, 0);
    EXPECT_TRUE(next->IsVisible());
    EXPECT_EQ(next->currentState, STATE::IDLE) << "it can be picked while it moves up";

    Frames(1);
    Drag(ScreenOfPlace(single, 0), ScreenOfPlace(target, 1));
    EXPECT_EQ(Row(target, 0), (std::vector<int>{1, 2, 0}));
    EXPECT_EQ(single.shelfSlotList.size(), 2u);
}

// The target is full, so the ware goes back, yet the hand is hidden: releasing over a shelf is
// what counts, not the result of the drop.
TEST_F(MovesTest, ReleaseOverAShelfInTheFirstLevelHidesTheTutorialHand)
{
    host.level = 1;
    ShelfController& a = AddShelf({{1, 2, 3}});
    ShelfController& b = AddShelf({{4, 5, 6}});
    Drag(ScreenOfPlace(a, 0), ScreenOfPlace(b, 0));
    EXPECT_EQ(host.hideTutCalls, 1) << "also when the drop fails";
}

// Removes the shelves under a held ware, as when a board is torn down in the middle of a drag. The
// selection must be empty by the next frame, because the pointer move and release that follow
// would otherwise act on a ware that no longer exists.
TEST_F(MovesTest, RemovingTheBoardWhileDraggingDropsTheSelection)
{
    ShelfController& a = AddShelf({{1, 2, 3}});
    input.PointerDown(ScreenOfPlace(a, 0));
    Frames(1);
    ASSERT_TRUE(board->currentSelectWares);
    board->shelfRoot->Remove();
    // The list is emptied along with the nodes, so that it holds no entries for removed shelves
    // when the next frame runs.
    board->shelfControllerList.clear();
    Frames(1);
    EXPECT_FALSE(board->currentSelectWares);
    input.PointerMove({100.0f, 100.0f});
    input.PointerUp({100.0f, 100.0f});
    EXPECT_NO_FATAL_FAILURE(Frames(2));
}

} // namespace
} // namespace tarvo
