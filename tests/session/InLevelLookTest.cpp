// The in-level look: the first level's tutorial hand drags from a ware to the shelf that completes
// a set, over and over while it shows, and never lies over the wares it points at; the bars keep
// clear of a notch and a home bar.
#include "GameSessionScene.h"

#include "board/ShelfController.h"
#include "board/WaresController.h"
#include "platform/engine/render/Camera.h"
#include "platform/engine/render/Mesh.h"
#include "platform/engine/render/MeshVisual.h"
#include "session/TutorialHandPath.h"

#include <algorithm>
#include <limits>

namespace tarvo {
namespace {

using test::GameSession;

class InLevelLook : public GameSession {
protected:
    // Where a ware is drawn on the screen: the box around its projected meshes.
    platform::ScreenRect Drawn(const WaresController& ware) const
    {
        glm::vec2 low(std::numeric_limits<float>::max());
        glm::vec2 high(-std::numeric_limits<float>::max());
        for (const auto* visual : ware.GetNode().GetComponentsInChildren<platform::MeshVisual>(true)) {
            const glm::mat4 world = visual->GetNode().GetTransform().WorldMatrix();
            for (const glm::vec3& p : visual->GetMesh()->Positions()) {
                const glm::vec3 at
                    = engine.MainCamera()->WorldToScreen(glm::vec3(world * glm::vec4(p, 1.0f)));
                low = glm::min(low, glm::vec2(at));
                high = glm::max(high, glm::vec2(at));
            }
        }
        return {low.x, low.y, high.x - low.x, high.y - low.y};
    }
    static bool Overlap(const platform::ScreenRect& a, const platform::ScreenRect& b)
    {
        return a.x < b.x + b.width && b.x < a.x + a.width && a.y < b.y + b.height && b.y < a.y + a.height;
    }
};

TEST_F(InLevelLook, TheTutorialHandDragsFromAWareToTheSetItCompletesWithoutCoveringThem)
{
    PlayFromHome();
    platform::Node* tut = View().tutObj.Get();
    ASSERT_NE(tut, nullptr);
    ASSERT_TRUE(tut->ActiveInTree()) << "the hand shows in the first level";
    auto* path = tut->GetComponent<TutorialHandPath>();
    ASSERT_NE(path, nullptr);
    const auto move = TutorialHandPath::FindSetMove(*manager->gameBoard);
    ASSERT_TRUE(move);
    ASSERT_TRUE(path->CurrentPath());

    // The wares it points at: the one it drags and the two it completes a set with.
    std::vector<platform::ScreenRect> pointedAt{Drawn(*move->ware)};
    for (const ShelfController* shelf : {move->place->Parent()->Parent()->GetComponent<ShelfController>()}) {
        ASSERT_NE(shelf, nullptr);
        for (const auto& ware : shelf->shelfSlotList.front().waresInRowSlot) {
            if (ware) {
                pointedAt.push_back(Drawn(*ware));
            }
        }
    }
    ASSERT_EQ(pointedAt.size(), 3u);

    const platform::UiRect& hand = *path->hand;
    const glm::vec3 from = engine.MainCamera()->WorldToScreen(path->CurrentPath()->from);
    const glm::vec3 to = engine.MainCamera()->WorldToScreen(path->CurrentPath()->to);
    float nearestFrom = std::numeric_limits<float>::max();
    float nearestTo = std::numeric_limits<float>::max();
    // Two loops of the drag.
    for (int frameIndex = 0; frameIndex < static_cast<int>(2 * TutorialHandPath::kLoopSeconds * 60);
         ++frameIndex) {
        Frames(1);
        const platform::ScreenRect area = hand.ScreenArea();
        for (const platform::ScreenRect& ware : pointedAt) {
            EXPECT_FALSE(Overlap(area, ware)) << "frame " << frameIndex;
        }
        // The fingertip is the hand's top-left corner.
        const glm::vec2 tip{area.x + 0.04f * area.width, area.y + 0.04f * area.height};
        nearestFrom = std::min(nearestFrom, glm::distance(tip, glm::vec2(from)));
        nearestTo = std::min(nearestTo, glm::distance(tip, glm::vec2(to)));
    }
    EXPECT_LT(nearestFrom, 8.0f) << "it starts at the ware";
    EXPECT_LT(nearestTo, 8.0f) << "it ends at the place that completes the set";
    EXPECT_GT(glm::distance(glm::vec2(from), glm::vec2(to)), 100.0f);
}

} // namespace
} // namespace tarvo

namespace tarvo {
namespace {

// On a tall phone with a notch and a home bar, the in-level screen's buttons stay inside the
// safe area and on the screen.
TEST_F(InLevelLook, TheInLevelBarsKeepClearOfTheNotchAndTheHomeBar)
{
    PlayFromHome();
    platform::Display& display = engine.GetDisplay();
    display.SetSize(1440, 3120);
    display.SetSafeArea({0.0f, 132.0f, 1440.0f, 3120.0f - 132.0f - 68.0f});
    Frames(2);
    for (const char* path :
        {"GameView/TopBar/Pause", "GameView/TopBar/Clock", "GameView/Hint", "GameView/Freeze"}) {
        SCOPED_TRACE(path);
        const platform::Node* node = Find(path);
        ASSERT_NE(node, nullptr);
        const platform::ScreenRect area = platform::UiRect::Nearest(*node)->ScreenArea();
        EXPECT_GE(area.y, 132.0f);
        EXPECT_LE(area.y + area.height, 3120.0f - 68.0f);
        EXPECT_GE(area.x, 0.0f);
        EXPECT_LE(area.x + area.width, 1440.0f);
    }
}

} // namespace
} // namespace tarvo
