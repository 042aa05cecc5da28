// How every shelf scene is framed on the phone sizes the game targets: the camera looks down on
// the board, and the front of every visible row's wares, at the size of the largest ware, lands
// inside the band between the in-level screen's rank bar and its booster dock. And every ware
// template stays inside the place it stands on, so a row behind never pokes out of its own.
#include "BoardTestSupport.h"

#include "board/BoardGenerator.h"
#include "board/GamePlaySetting.h"
#include "board/ShelfController.h"
#include "board/ShelfSlot.h"
#include "level/LevelCatalog.h"
#include "platform/engine/Display.h"
#include "platform/engine/render/Camera.h"
#include "platform/engine/render/CameraFraming.h"
#include "platform/engine/render/Mesh.h"
#include "platform/engine/render/MeshVisual.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <limits>
#include <string>
#include <vector>

namespace tarvo {
namespace {

const std::filesystem::path kAssets = TARVO_ASSETS_DIR;

// The in-level screen at the 720 x 1280 reference: the rank bar's lower edge lies 202 units
// below the top, the dock is 175 units tall.
constexpr float kRankBarBottom = 202.0f;
constexpr float kDockHeight = 175.0f;

struct Box {
    glm::vec3 low{std::numeric_limits<float>::max()};
    glm::vec3 high{-std::numeric_limits<float>::max()};
    void Add(glm::vec3 p)
    {
        low = glm::min(low, p);
        high = glm::max(high, p);
    }
};

// The drawn extent of a node tree, in the space of `space` (the tree's own root for a template).
Box DrawnBounds(const platform::Node& root, const glm::mat4& toSpace)
{
    Box box;
    for (const platform::MeshVisual* visual : root.GetComponentsInChildren<platform::MeshVisual>(true)) {
        const platform::Mesh& mesh = *visual->GetMesh();
        const glm::mat4 world = toSpace * visual->GetNode().GetTransform().WorldMatrix();
        for (const glm::vec3& p : mesh.Positions()) {
            box.Add(glm::vec3(world * glm::vec4(p, 1.0f)));
        }
    }
    return box;
}

std::vector<std::int32_t> Numbered(const std::filesystem::path& folder)
{
    std::vector<std::int32_t> ids;
    for (const auto& entry : std::filesystem::directory_iterator(folder)) {
        ids.push_back(std::stoi(entry.path().filename().string()));
    }
    std::sort(ids.begin(), ids.end());
    return ids;
}

class BoardFraming : public ::testing::Test {
protected:
    testing::BoardWorld world{kAssets};
    GamePlaySetting setting
        = GamePlaySetting::FromJson(*world.engine.GetAssets().LoadRecord("settings/GamePlaySetting"));

    // The largest ware of all, as a box around a place marker: what any place may show.
    Box LargestWare()
    {
        Box largest;
        for (const std::int32_t id : Numbered(kAssets / "Wares")) {
            platform::Node& ware = world.engine.CreateFromTemplate(BoardGenerator::WaresPath(id));
            const Box box = DrawnBounds(ware, glm::inverse(ware.GetTransform().WorldMatrix()));
            largest.Add(box.low);
            largest.Add(box.high);
            ware.Remove();
        }
        world.engine.FlushRemovals();
        return largest;
    }
};

TEST_F(BoardFraming, EveryWareStaysInsideItsPlace)
{
    for (const std::int32_t id : Numbered(kAssets / "Wares")) {
        SCOPED_TRACE("ware " + std::to_string(id));
        platform::Node& ware = world.engine.CreateFromTemplate(BoardGenerator::WaresPath(id));
        const Box box = DrawnBounds(ware, glm::inverse(ware.GetTransform().WorldMatrix()));
        // A place is one tile wide and one row deep, centred on its marker; the ware stands on it.
        EXPECT_GE(box.low.x, -0.5f * setting.tileSizeX);
        EXPECT_LE(box.high.x, 0.5f * setting.tileSizeX);
        EXPECT_GE(box.low.z, -0.5f * setting.tileSizeZ);
        EXPECT_LE(box.high.z, 0.5f * setting.tileSizeZ);
        EXPECT_GE(box.low.y, -0.01f);
        EXPECT_LT(box.high.y, 1.2f) << "a ware taller than a shelf's opening";
        ware.Remove();
    }
}

TEST_F(BoardFraming, EveryRowsFrontLiesBetweenTheRankBarAndTheDockAtEveryPhoneSize)
{
    const Box largest = LargestWare();
    struct Screen {
        int width, height;
        platform::ScreenRect safe; // the notch and the home bar of a tall phone
    };
    const Screen screens[] = {
        {720, 1280, {0, 0, 720, 1280}},
        {1080, 1920, {0, 0, 1080, 1920}},
        {1440, 3120, {0, 132, 1440, 3120 - 132 - 68}},
    };
    for (const std::int32_t sceneID : Numbered(kAssets / "Shelves")) {
        for (const Screen& screen : screens) {
            SCOPED_TRACE("scene " + std::to_string(sceneID) + " at " + std::to_string(screen.width) + "x"
                + std::to_string(screen.height));
            platform::Display& display = world.engine.GetDisplay();
            display.SetSize(screen.width, screen.height);
            display.SetSafeArea(screen.safe);
            platform::Node& scene = world.engine.CreateFromTemplate(LevelCatalog::ScenePath(sceneID));
            platform::Camera* camera = world.engine.MainCamera();
            ASSERT_NE(camera, nullptr);
            auto* framing = camera->GetNode().GetComponent<platform::CameraFraming>();
            ASSERT_NE(framing, nullptr) << "the scene's camera frames its board";
            framing->Frame();
            EXPECT_GE(framing->GetSettings().topInset, kRankBarBottom);
            EXPECT_GE(framing->GetSettings().bottomInset, kDockHeight);
            EXPECT_GT(framing->GetSettings().pitchDegrees, 0.0f) << "the camera looks down";

            // The band the board must fill: between the bars, as the UI scales them.
            const float scale = std::sqrt(
                static_cast<float>(screen.width) / 720.0f * static_cast<float>(screen.height) / 1280.0f);
            const float bandTop = screen.safe.y + kRankBarBottom * scale;
            const float bandBottom = screen.safe.y + screen.safe.height - kDockHeight * scale;

            float highestWareTop = -std::numeric_limits<float>::max();
            float boardTop = std::numeric_limits<float>::max();
            float boardBottom = -std::numeric_limits<float>::max();
            platform::Node& shelves = scene.Child(0);
            for (std::size_t s = 0; s < shelves.ChildCount(); ++s) {
                ShelfController& shelf = *shelves.Child(s).GetComponent<ShelfController>();
                shelf.GenerateWarePoint(setting, 2);
                const std::size_t rows = shelf.type == ShelfType::SINGLE ? 1 : 2;
                for (std::size_t r = 0; r < rows && r < shelf.shelfSlotList.size(); ++r) {
                    for (const auto& marker : shelf.shelfSlotList[r].warePointList) {
                        const glm::vec3 at = marker->GetTransform().Position();
                        highestWareTop = std::max(highestWareTop, at.y + largest.high.y);
                        for (const float x : {largest.low.x, largest.high.x}) {
                            for (const float y : {largest.low.y, largest.high.y}) {
                                const glm::vec3 point
                                    = camera->WorldToScreen(at + glm::vec3(x, y, largest.high.z));
                                EXPECT_GT(point.z, 0.0f);
                                EXPECT_GE(point.x, 0.0f) << "shelf " << s << " row " << r;
                                EXPECT_LE(point.x, static_cast<float>(screen.width))
                                    << "shelf " << s << " row " << r;
                                EXPECT_GE(point.y, bandTop) << "shelf " << s << " row " << r;
                                EXPECT_LE(point.y, bandBottom) << "shelf " << s << " row " << r;
                                boardTop = std::min(boardTop, point.y);
                                boardBottom = std::max(boardBottom, point.y);
                            }
                        }
                    }
                }
            }
            // Looking down on the top shelf, not up at it.
            EXPECT_GT(camera->GetNode().GetTransform().Position().y, highestWareTop);
            // Centred in the band: the free space above and below differ by little.
            const float above = boardTop - bandTop;
            const float below = bandBottom - boardBottom;
            EXPECT_NEAR(above, below, 0.12f * (bandBottom - bandTop))
                << above << " above, " << below << " below";
            scene.Remove();
            world.engine.FlushRemovals();
        }
    }
}

} // namespace
} // namespace tarvo
