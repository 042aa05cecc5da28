// A press where a player sees a ware picks it, and the bot presses there: for every ware template, in every
// front place of every shelf of every authored scene, with a tall ware in the darkened row behind it and the
// same ware on both sides. Flat wares (the tin) are the ones a press is easiest to miss.

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "board/BoardInput.h"
#include "board/BoardTestSupport.h"
#include "board/ShelfContainer.h"
#include "board/ShelfController.h"
#include "board/WaresController.h"
#include "bot/BoardReader.h"
#include "level/LevelCatalog.h"
#include "platform/engine/input/InputSimulator.h"
#include "platform/engine/render/Camera.h"
#include "platform/engine/render/Mesh.h"
#include "platform/engine/render/MeshVisual.h"

namespace tarvo {
namespace {

const std::filesystem::path kAssets = TARVO_ASSETS_DIR;

std::vector<std::int32_t> Numbered(const std::filesystem::path& folder)
{
    std::vector<std::int32_t> ids;
    for (const auto& entry : std::filesystem::directory_iterator(folder)) {
        ids.push_back(std::stoi(entry.path().filename().string()));
    }
    std::sort(ids.begin(), ids.end());
    return ids;
}

TEST(WarePick, APressAtTheMiddleOfWhatIsDrawnPicksEveryWareInEveryFrontPlace)
{
    testing::BoardWorld world(kAssets);
    world.engine.GetDisplay().SetSize(720, 1280);
    world.board->GetNode().AddComponent<BoardInput>();
    platform::InputSimulator input(world.engine.GetInput());
    std::set<std::int32_t> scenes;
    for (const std::int32_t id : Numbered(kAssets / "Shelves")) {
        scenes.insert(id);
    }
    const std::vector<std::int32_t> wares = Numbered(kAssets / "Wares");
    ASSERT_FALSE(wares.empty());
    // The tallest ware stands behind, where it could hide a flat one's top.
    const std::int32_t tall = 1;

    for (const std::int32_t sceneID : scenes) {
        platform::Node& scene = world.engine.CreateFromTemplate(LevelCatalog::ScenePath(sceneID));
        const platform::Camera* camera = world.engine.MainCamera();
        ASSERT_NE(camera, nullptr);
        platform::Node& shelves = scene.Child(0);
        for (std::size_t s = 0; s < shelves.ChildCount(); ++s) {
            ShelfController& shelf = *shelves.Child(s).GetComponent<ShelfController>();
            shelf.GenerateWarePoint(world.host.setting, 2);
            for (const std::int32_t id : wares) {
                SCOPED_TRACE("scene " + std::to_string(sceneID) + " shelf " + std::to_string(s) + " ware "
                    + std::to_string(id));
                std::vector<platform::Node*> placed;
                auto put
                    = [&](std::int32_t product, std::size_t row, std::size_t column) -> WaresController& {
                    platform::Node& node
                        = world.engine.CreateFromTemplate(BoardGenerator::WaresPath(product));
                    node.SetParent(&shelf.container->GetNode(), false);
                    node.GetTransform().SetPosition(
                        shelf.shelfSlotList[row].warePointList[column]->GetTransform().Position());
                    auto& ware = node.AddComponent<WaresController>();
                    ware.waresID = product;
                    ware.InitWares();
                    ware.shelfController = &shelf;
                    ware.colID = static_cast<std::int32_t>(column);
                    ware.deptID = static_cast<std::int32_t>(row);
                    ware.ApplyRowDisplay();
                    shelf.shelfSlotList[row].waresInRowSlot[column] = &ware;
                    placed.push_back(&node);
                    return ware;
                };
                for (ShelfSlot& slot : shelf.shelfSlotList) {
                    slot.waresInRowSlot.assign(slot.warePointList.size(), nullptr);
                }
                const std::size_t columns = shelf.shelfSlotList.front().warePointList.size();
                std::vector<WaresController*> front;
                for (std::size_t c = 0; c < columns; ++c) {
                    front.push_back(&put(id, 0, c));
                    if (shelf.shelfSlotList.size() > 1) {
                        put(tall, 1, c);
                    }
                }
                for (WaresController* ware : front) {
                    const glm::vec3 at = camera->WorldToScreen(BoardReader::VisibleCentre(ware->GetNode()));
                    input.PointerDown({at.x, at.y});
                    world.engine.Step(1.0 / 60.0);
                    EXPECT_EQ(world.board->currentSelectWares.Get(), ware) << "column " << ware->colID;
                    // Let go over no shelf, so the row is not checked (it holds a set), and let the
                    // ware slide back before the next press.
                    input.PointerMove({1.0f, 1.0f});
                    world.engine.Step(1.0 / 60.0);
                    input.PointerUp({1.0f, 1.0f});
                    for (int frame = 0; frame < 30; ++frame) {
                        world.engine.Step(1.0 / 60.0);
                    }
                }
                for (platform::Node* node : placed) {
                    node->Remove();
                }
                world.engine.FlushRemovals();
            }
        }
        scene.Remove();
        world.engine.FlushRemovals();
    }
}

} // namespace
} // namespace tarvo
