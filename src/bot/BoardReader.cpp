/*
 * Turns the live board into the planner's picture, and a planned move back into two screen points.
 * Both directions walk the shelves through the same helper, so a shelf index in a move names the
 * shelf that had that index in the picture. Ware ids become small product numbers that stay fixed
 * until StartLevel clears the map, which keeps successive pictures of a level comparable. Any
 * state that can't be read whole gives no picture instead of a partial one.
 */
#include "bot/BoardReader.h"

#include "board/BoardGenerator.h"
#include "board/ShelfController.h"
#include "board/WaresController.h"
#include "platform/engine/Node.h"
#include "platform/engine/render/Camera.h"
#include "platform/engine/render/Mesh.h"
#include "platform/engine/render/MeshVisual.h"

#include <limits>
#include <vector>

namespace tarvo {

namespace {

// Where a drop aims above a place's marker: inside the shelf's collider, above the wares.
constexpr glm::vec3 kShelfAim{0.0f, 0.6f, 0.0f};

// Lists the three-column shelves first, then the single-push ones: with four in the first list,
// index 4 is the first single-push shelf. Null entries are kept, since dropping one would shift
// every later index; Read and Aim test for them.
std::vector<ShelfController*> ShelvesInOrder(const BoardGenerator& board)
{
    std::vector<ShelfController*> shelves;
    for (const auto* list : {&board.shelfControllerList, &board.singlePushControllerList}) {
        for (const auto& shelf : *list) {
            shelves.push_back(shelf.Get());
        }
    }
    return shelves;
}

} // namespace

BotBoard::Cell BoardReader::Product(std::int32_t waresID)
{
    const auto found = products.find(waresID);
    if (found != products.end()) {
        return found->second;
    }
    // The size is taken before the insert, so the first id of a level gets 1 and the second 2.
    const auto next = static_cast<int>(products.size()) + 1;
    // More kinds than the picture holds cannot happen with the shipped product sets; the rest
    // share the last number, which the planner then treats as one product.
    const auto number = static_cast<BotBoard::Cell>(std::min(next, BotBoard::kMaxProducts - 1));
    products.emplace(waresID, number);
    return number;
}

std::optional<BotBoard> BoardReader::Read(const BoardGenerator& board)
{
    if (board.currentSelectWares) {
        return std::nullopt;
    }
    BotBoard picture;
    for (ShelfController* shelf : ShelvesInOrder(board)) {
        if (shelf == nullptr) {
            return std::nullopt;
        }
        BotBoard::Shelf seen;
        seen.single = shelf->type == ShelfType::SINGLE;
        const std::size_t rowsInView = seen.single ? 1 : 2;
        for (std::size_t r = 0; r < rowsInView && r < shelf->shelfSlotList.size(); ++r) {
            BotBoard::Row& row = r == 0 ? seen.front : seen.back;
            const auto& wares = shelf->shelfSlotList[r].waresInRowSlot;
            for (std::size_t c = 0; c < wares.size() && c < 3; ++c) {
                const WaresController* ware = wares[c].Get();
                if (ware == nullptr) {
                    // Skipping leaves the cell at its default, so the wares beside a gap keep
                    // their columns.
                    continue;
                }
                // Just the front row has to be at rest; the state of a ware in the back row does
                // not hold up the read.
                if (r == 0 && ware->currentState != STATE::IDLE) {
                    return std::nullopt;
                }
                row[c] = Product(ware->waresID);
            }
        }
        if (!picture.AddShelf(seen)) {
            return std::nullopt;
        }
    }
    return picture;
}

glm::vec3 BoardReader::VisibleCentre(const platform::Node& ware)
{
    // The box starts inside out, so the first corner sets both ends. It needs lowest(), because
    // min() for a float is the smallest positive value.
    glm::vec3 low(std::numeric_limits<float>::max());
    glm::vec3 high(std::numeric_limits<float>::lowest());
    bool any = false;
    for (const platform::MeshVisual* visual : ware.GetComponentsInChildren<platform::MeshVisual>(true)) {
        if (!visual->GetMesh()) {
            continue;
        }
        const glm::mat4& world = visual->GetNode().GetTransform().WorldMatrix();
        const glm::vec3 a = visual->GetMesh()->BoundsMin();
        const glm::vec3 b = visual->GetMesh()->BoundsMax();
        for (int corner = 0; corner < 8; ++corner) {
            // The three bits of corner choose the side per axis: 5 is binary 101 and gives b.x,
            // a.y, b.z. All eight are transformed because a rotated mesh can have its world
            // extremes at any of them.
            const glm::vec3 local(
                (corner & 1) != 0 ? b.x : a.x, (corner & 2) != 0 ? b.y : a.y, (corner & 4) != 0 ? b.z : a.z);
            const glm::vec3 point(world * glm::vec4(local, 1.0f));
            low = glm::min(low, point);
            high = glm::max(high, point);
            any = true;
        }
    }
    return any ? (low + high) * 0.5f : ware.GetTransform().Position();
}

std::optional<BoardReader::Drag> BoardReader::Aim(
    const BoardGenerator& board, const platform::Camera& camera, const BotBoard::Move& move) const
{
    const std::vector<ShelfController*> shelves = ShelvesInOrder(board);
    if (move.source < 0 || move.target < 0 || static_cast<std::size_t>(move.source) >= shelves.size()
        || static_cast<std::size_t>(move.target) >= shelves.size()) {
        return std::nullopt;
    }
    const ShelfController* source = shelves[static_cast<std::size_t>(move.source)];
    const ShelfController* target = shelves[static_cast<std::size_t>(move.target)];
    if (source == nullptr || target == nullptr || source->shelfSlotList.empty()
        || target->shelfSlotList.empty()) {
        return std::nullopt;
    }
    const auto& from = source->shelfSlotList[0].waresInRowSlot;
    // A negative column turns into a huge unsigned value here and fails the size test below, so it
    // needs no check of its own.
    const auto column = static_cast<std::size_t>(move.column);
    const WaresController* ware = column < from.size() ? from[column].Get() : nullptr;
    const ShelfSlot& front = target->shelfSlotList[0];
    // The move names a shelf but no place, so the drop goes to the first free one: with places 0
    // and 1 taken it is 2. On a full row the count runs to the end, and the marker test below then
    // decides.
    std::size_t place = 0;
    while (place < front.waresInRowSlot.size() && front.waresInRowSlot[place]) {
        ++place;
    }
    if (ware == nullptr || place >= front.warePointList.size() || !front.warePointList[place]) {
        return std::nullopt;
    }
    const glm::vec3 a = camera.WorldToScreen(VisibleCentre(ware->GetNode()));
    const glm::vec3 b
        = camera.WorldToScreen(front.warePointList[place]->GetTransform().Position() + kShelfAim);
    return Drag{{a.x, a.y}, {b.x, b.y}};
}

} // namespace tarvo
