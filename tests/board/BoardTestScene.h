/*
 * Lets a test play on a small board without a window and read back what happened. SetUp installs
 * the host double and builds the camera, the board and the effects; the test then adds shelves,
 * which AddShelf fills with wares and enters in the board's lists. Drag and Frames feed pointer
 * events and time to the engine, and the outcome is read from the shelf slots through Row and At
 * or from the counters in the host. The engine, the board lists and the host are shared by these
 * helpers, so shelves have to be added before they are dragged on.
 */
#pragma once

// A headless board built by hand for the move and booster tests: a camera looking down -z at a
// row of shelves, each shelf with a collider and a container, wares as small boxes with
// colliders on their own layer, and a host double that stands in for the game manager and the
// in-level view (it counts the progress updates and runs the combo count as the view would).

#include "board/BoardGenerator.h"
#include "board/BoardHost.h"
#include "board/BoardInput.h"
#include "board/ClearVfx.h"
#include "board/GamePlaySetting.h"
#include "board/ShelfContainer.h"
#include "board/ShelfController.h"
#include "board/WaresController.h"
#include "platform/engine/Engine.h"
#include "platform/engine/input/InputSimulator.h"
#include "platform/engine/physics/BoxShape.h"
#include "platform/engine/render/Camera.h"
#include "platform/engine/render/Mesh.h"
#include "platform/engine/render/MeshVisual.h"
#include "platform/engine/render/ParticleBurst.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace tarvo::test {

// Answers the board's questions from public fields and notes its calls in counters. A test sets
// the fields before it acts and reads the counters afterwards; nothing here resets them.
class BoardHostDouble final : public BoardHost {
public:
    // Handed out by reference, so later readers see a change. AddShelf also passes it to
    // GenerateWarePoint, so values that affect the places must be set before the shelf is added.
    GamePlaySetting setting;
    std::int32_t level = 5;
    bool inGame = true;
    // The view's side, as GameView does it: a refused record counts nothing.
    bool recordSucceeds = true;
    // Counts refused calls too, unlike recorded: two calls of which one is refused give 2 here and
    // 1 there.
    int progressCalls = 0;
    int recorded = 0;
    // Goes up with each accepted record and does not run out with time, so a test that needs a new
    // combo must set it back itself.
    std::int32_t comboCount = 0;
    int hideTutCalls = 0;
    int selectSounds = 0;
    int comboSounds = 0;
    int haptics = 0;
    std::vector<std::pair<glm::vec3, std::int32_t>> stars;
    // Both effects belong to nodes of the engine and stay null until SetUp fills them in. A test
    // may set them to null to play without the effect.
    platform::ParticleBurst* comboVfx = nullptr;
    ClearVfx* clearVfx = nullptr;

    [[nodiscard]] std::int32_t CurrentLevel() const override { return level; }
    [[nodiscard]] const GamePlaySetting& PlaySetting() const override { return setting; }
    [[nodiscard]] bool InGame() const override { return inGame; }
    bool UpdateStageProgress() override
    {
        ++progressCalls;
        if (recordSucceeds) {
            ++recorded;
            ++comboCount;
        }
        return recordSucceeds;
    }
    void HideTut() override { ++hideTutCalls; }
    [[nodiscard]] std::int32_t ComboCount() const override { return comboCount; }
    void SpawnStar(glm::vec3 spawnPos, std::int32_t combo) override { stars.emplace_back(spawnPos, combo); }
    void PlaySelectSound() override { ++selectSounds; }
    void PlayComboSound() override { ++comboSounds; }
    void ClearHaptic() override { ++haptics; }
    [[nodiscard]] platform::ParticleBurst* ComboVfx() override { return comboVfx; }
    [[nodiscard]] ClearVfx* ClearEffect() override { return clearVfx; }
};

// GoogleTest builds a new fixture for each test, so boards and counters do not carry over. The
// engine is declared before input because input is constructed from it.
class BoardScene : public ::testing::Test {
protected:
    // Seconds counts with 60 frames per second of its own, so the two must be changed together.
    static constexpr double frame = 1.0 / 60.0;
    // The two layers must differ and must match the masks set in SetUp, or a ray meant for wares
    // could also find shelves.
    static constexpr int kShelfLayer = 8;
    static constexpr int kWaresLayer = 9;
    // Wider than the 3.0 of the shelf collider, so neighbouring shelves leave a gap of 0.5 and do
    // not overlap.
    static constexpr float kShelfSpacing = 3.5f;

    platform::Engine engine;
    platform::InputSimulator input{engine.GetInput()};
    BoardHostDouble host;
    BoardGenerator* board = nullptr;
    platform::Camera* camera = nullptr;
    std::shared_ptr<const platform::Mesh> box
        = std::make_shared<platform::Mesh>(platform::Mesh::Box({0.8f, 0.8f, 0.8f}));

    void SetUp() override
    {
        // Comes before the board components are added, so the host is already there when they are
        // created.
        BoardHost::Install(&host);
        platform::Node& cameraNode = engine.CreateNode("Main Camera");
        cameraNode.GetTransform().SetPosition({6.5f, 0.0f, 25.0f});
        camera = &cameraNode.AddComponent<platform::Camera>();
        camera->SetMain(true);
        platform::Node& boardNode = engine.CreateNode("Board");
        board = &boardNode.AddComponent<BoardGenerator>();
        boardNode.AddComponent<BoardInput>();
        board->shelfLayerMask = platform::Physics::MaskOf(kShelfLayer);
        board->waresLayerMask = platform::Physics::MaskOf(kWaresLayer);
        platform::Node& root = engine.CreateNode("Shelves", &boardNode);
        board->shelfRoot = &root;
        shelvesParent = &engine.CreateNode("Scene", &root);
        platform::Node& effects = engine.CreateNode("Effects");
        host.comboVfx = &engine.CreateNode("ComboVfx", &effects).AddComponent<platform::ParticleBurst>();
        host.clearVfx = &engine.CreateNode("ClearVfx", &effects).AddComponent<ClearVfx>();
    }

    // Takes the host out while it still exists. It is a member of the fixture, and an installed
    // pointer would otherwise outlast it.
    void TearDown() override { BoardHost::Uninstall(&host); }

    // A shelf whose rows hold the given product ids (0 = empty place), front row first.
    ShelfController& AddShelf(const std::vector<std::vector<int>>& rows, ShelfType type = ShelfType::TRIPLE)
    {
        // Counts both lists, so triple and single-push shelves stand in one row: the third shelf
        // added is at x = 7.0, whatever its type.
        const auto index = board->shelfControllerList.size() + board->singlePushControllerList.size();
        platform::Node& node = engine.CreateNode("Shelf " + std::to_string(index), shelvesParent);
        node.GetTransform().SetPosition({kShelfSpacing * static_cast<float>(index), 0.0f, 0.0f});
        node.SetLayer(kShelfLayer);
        engine.CreateNode("Container", &node).AddComponent<ShelfContainer>();
        auto& shelf = node.AddComponent<ShelfController>();
        shelf.type = type;
        node.AddComponent<platform::BoxShape>(glm::vec3(3.0f, 1.4f, 1.0f), glm::vec3(1.5f, 0.0f, -0.5f));
        // Makes the slots and ware points that the loop below fills, so it has to run first and
        // with the shelf type already set.
        shelf.GenerateWarePoint(host.setting, static_cast<std::int32_t>(rows.size()));
        for (std::size_t r = 0; r < rows.size() && r < shelf.shelfSlotList.size(); ++r) {
            ShelfSlot& slot = shelf.shelfSlotList[r];
            // Runs over the places of the slot, not over the ids given. On a slot of three places
            // a row {4} becomes one ware and two empty places, and ids beyond the last place are
            // ignored.
            for (std::size_t c = 0; c < slot.warePointList.size(); ++c) {
                const int id = c < rows[r].size() ? rows[r][c] : 0;
                // An empty place gets a null entry, which keeps the index in the list equal to the
                // column.
                slot.waresInRowSlot.emplace_back(id > 0 ? &AddWare(shelf, id, r, c) : nullptr);
            }
        }
        (type == ShelfType::SINGLE ? board->singlePushControllerList : board->shelfControllerList)
            .emplace_back(shelf);
        return shelf;
    }

    // Makes the ware and places it at its point but does not enter it in the slot; the caller does
    // that. The shelf must already have its ware points, since the position is read from them.
    WaresController& AddWare(ShelfController& shelf, int id, std::size_t row, std::size_t column)
    {
        platform::Node& node = engine.CreateNode(std::to_string(id), &shelf.container->GetNode());
        node.SetLayer(kWaresLayer);
        node.AddComponent<platform::MeshVisual>(box);
        node.AddComponent<platform::BoxShape>(glm::vec3(0.8f));
        auto& ware = node.AddComponent<WaresController>();
        node.GetTransform().SetPosition(
            shelf.shelfSlotList[row].warePointList[column]->GetTransform().Position());
        ware.waresID = id;
        ware.InitWares();
        ware.shelfController = &shelf;
        ware.colID = static_cast<std::int32_t>(column);
        ware.deptID = static_cast<std::int32_t>(row);
        // Comes last, when the ware knows its shelf and its row.
        ware.ApplyRowDisplay();
        return ware;
    }

    glm::vec2 ScreenOf(glm::vec3 world) const
    {
        const glm::vec3 screen = camera->WorldToScreen(world);
        return {screen.x, screen.y};
    }
    // Uses the place and not the ware, so it also gives the drop point for an empty place.
    glm::vec2 ScreenOfPlace(const ShelfController& shelf, std::size_t column, std::size_t row = 0) const
    {
        return ScreenOf(shelf.shelfSlotList[row].warePointList[column]->GetTransform().Position());
    }
    // Gives null for an empty place. Row and column are not checked and must exist.
    WaresController* At(const ShelfController& shelf, std::size_t row, std::size_t column) const
    {
        return shelf.shelfSlotList[row].waresInRowSlot[column].Get();
    }
    // Reads a row back in the form AddShelf takes, with 0 for an empty place, so {1, 0, 2} comes
    // back as {1, 0, 2} until something moves.
    std::vector<int> Row(const ShelfController& shelf, std::size_t row) const
    {
        std::vector<int> ids;
        for (const auto& ware : shelf.shelfSlotList[row].waresInRowSlot) {
            ids.push_back(ware ? ware->waresID : 0);
        }
        return ids;
    }

    void Frames(int count)
    {
        for (int i = 0; i < count; ++i) {
            engine.Step(frame);
        }
    }
    // Rounds to the nearest frame: 0.33 seconds is 19.8 frames and runs 20, where plain truncation
    // would run 19.
    void Seconds(double seconds) { Frames(static_cast<int>(seconds * 60.0 + 0.5)); }

    // Press, drag in a few steps and release, one frame per event.
    void Drag(glm::vec2 from, glm::vec2 to)
    {
        // The moves stop at one third, two thirds and the full way, so the release comes at a
        // point already reached. A whole drag takes five frames.
        input.PointerDown(from);
        Frames(1);
        for (int step = 1; step <= 3; ++step) {
            input.PointerMove(from + (to - from) * (static_cast<float>(step) / 3.0f));
            Frames(1);
        }
        input.PointerUp(to);
        Frames(1);
    }

    // Set in SetUp and owned by the engine; AddShelf hangs the shelf nodes under it.
    platform::Node* shelvesParent = nullptr;
};

} // namespace tarvo::test
