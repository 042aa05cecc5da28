/*
 * Plays the first level by pointer input alone, from the home screen to the win view. World
 * positions of wares and places are projected through the main camera to screen points, and each
 * drag is spread over frames so that the game handles every pointer step. The tests then compare
 * the rules' counters, haptic clicks, sounds, flown stars and saved profile with what the drags
 * should have earned. Clicks are counted from a baseline taken just before the first drag.
 */
#include "GameSessionScene.h"

#include "board/ShelfController.h"
#include "board/WaresController.h"
#include "platform/engine/render/Camera.h"
#include "session/AudioManager.h"
#include "session/TarvoHaptics.h"
#include "session/WinView.h"

namespace tarvo {
namespace {

using test::GameSession;
using State = GameManager::GAME_STATE;

class TutorialPlay : public GameSession {
protected:
    glm::vec2 Screen(glm::vec3 world) const
    {
        const glm::vec3 at = engine.MainCamera()->WorldToScreen(world);
        return {at.x, at.y};
    }
    // The column must hold a ware, since its position is read through the slot; the lift of 0.4
    // aims above the ware's origin.
    glm::vec2 WareAt(const ShelfController& shelf, std::size_t column) const
    {
        return Screen(
            shelf.shelfSlotList[0].waresInRowSlot[column]->GetTransform().Position() + glm::vec3(0, 0.4f, 0));
    }
    // Aims by the place's marker rather than a ware, so it works for an empty column.
    glm::vec2 PlaceAt(const ShelfController& shelf, std::size_t column) const
    {
        return Screen(
            shelf.shelfSlotList[0].warePointList[column]->GetTransform().Position() + glm::vec3(0, 0.6f, 0));
    }
    void Drag(glm::vec2 from, glm::vec2 to)
    {
        input.PointerDown(from);
        Frames(1);
        // The stop halfway gives the drag a frame of movement between press and arrival.
        input.PointerMove((from + to) * 0.5f);
        Frames(1);
        input.PointerMove(to);
        Frames(1);
        input.PointerUp(to);
        Frames(1);
    }
};

TEST_F(TutorialPlay, TwoDragsClearTheFirstLevelAndSettleIt)
{
    PlayFromHome();
    ASSERT_NE(engine.MainCamera(), nullptr);
    const auto& shelves = manager->gameBoard->shelfControllerList;
    ASSERT_EQ(shelves.size(), 3u);
    ShelfController& first = *shelves[0];
    ShelfController& second = *shelves[1];
    ShelfController& third = *shelves[2];
    // The first shelf holds the missing ware of two sets: column 2 matches the second shelf,
    // column 0 the third.
    const std::int32_t a = first.shelfSlotList[0].waresInRowSlot[2]->waresID;
    const std::int32_t b = first.shelfSlotList[0].waresInRowSlot[0]->waresID;
    ASSERT_EQ(second.shelfSlotList[0].waresInRowSlot[0]->waresID, a);
    ASSERT_EQ(third.shelfSlotList[0].waresInRowSlot[0]->waresID, b);
    const auto clicks = TarvoHaptics::ClickCount();
    game.audio.ClearHistory();

    Drag(WareAt(first, 2), PlaceAt(second, 2));
    EXPECT_FALSE(View().tutObj->ActiveSelf()) << "a release over a shelf hides the hand";
    Seconds(0.5);
    EXPECT_EQ(Rules().currentCollectWares, 3);
    EXPECT_EQ(TarvoHaptics::ClickCount(), clicks + 1);

    Drag(WareAt(first, 0), PlaceAt(third, 2));
    Seconds(0.5);
    EXPECT_EQ(Rules().currentCollectWares, 6);
    EXPECT_EQ(manager->currentState, State::LEVEL_CLEAR);
    // The list has a single entry, so the first clear sent no stars.
    EXPECT_EQ(stars->spawned, std::vector<std::int32_t>{2})
        << "the second clear of the combo flies two stars";
    Seconds(3.0);
    EXPECT_TRUE(manager->uiManager->winView->isShow);
    EXPECT_EQ(Counter("Level"), 2);
    EXPECT_EQ(Counter("Star"), 2) << "the stars still in flight were settled";
    // The history was cleared before the drags, so this counts one "select" for each of the two.
    int selects = 0;
    for (const auto& played : game.audio.History()) {
        selects += played.clip == "select" ? 1 : 0;
    }
    EXPECT_EQ(selects, 2);
}

TEST_F(TutorialPlay, AClearWithHapticsOffMakesNoClick)
{
    AudioManager::Instance()->ToogleHaptic(false);
    PlayFromHome();
    ShelfController& first = *manager->gameBoard->shelfControllerList[0];
    ShelfController& second = *manager->gameBoard->shelfControllerList[1];
    const auto clicks = TarvoHaptics::ClickCount();
    Drag(WareAt(first, 2), PlaceAt(second, 2));
    Seconds(0.5);
    // Without a clear, an unchanged click count would prove nothing.
    ASSERT_EQ(Rules().currentCollectWares, 3) << "the set cleared";
    EXPECT_EQ(TarvoHaptics::ClickCount(), clicks);
}

} // namespace
} // namespace tarvo
