#pragma once

// One ware on the board: its product, its place (shelf, column, row), its state, and the
// renderers through which the row display rule shows it bright in the front row, darkened in the
// row behind, and not at all further back.

#include <cstdint>
#include <vector>

#include <glm/glm.hpp>

#include "board/BoardTypes.h"
#include "platform/engine/Component.h"
#include "platform/engine/Ref.h"
#include "platform/engine/render/RenderTypes.h"

namespace platform {
class MeshVisual;
class Node;
} // namespace platform

namespace tarvo {

class ShelfController;

class WaresController final : public platform::Component {
public:
    platform::Ref<ShelfController> shelfController;
    // Product id: the integer value of the ware template's name.
    std::int32_t waresID = 0;
    std::int32_t colID = 0;
    std::int32_t deptID = 0;
    // Every renderer of the ware's model. Our materials are plain colours, so a product's look is
    // several coloured parts (body, cap, label), each its own renderer.
    std::vector<platform::Ref<platform::MeshVisual>> material;
    // The model's main renderer.
    platform::Ref<platform::MeshVisual> meshRenderer;
    // The model child, when the ware object has one.
    platform::Ref<platform::Node> modelTrans;
    // The front-row column the ware left when it was picked up.
    std::int32_t oldIndex = 0;
    STATE currentState = STATE::IDLE;

    static constexpr platform::Color kShowTint{1.0f, 1.0f, 1.0f, 1.0f};
    static constexpr platform::Color kHideTint{0.35f, 0.35f, 0.35f, 1.0f};

    [[nodiscard]] std::int32_t ColID() const noexcept { return colID; }
    [[nodiscard]] std::int32_t DeptID() const noexcept { return deptID; }

    // Finds the renderers: those of the object itself when it has no children, else those of its
    // first child (the model) and the model's parts. The ware becomes IDLE.
    void InitWares();

    // The colour half of the row display rule: "_Color" of every part becomes its authored
    // paint times the tint, white for the front row and dark grey behind it.
    void SetColorShow();
    void SetColorHide();
    // The whole rule for the current deptID: colour, and visibility (rows 0 and 1 on a
    // three-column shelf, only the front on a single-push shelf).
    void ApplyRowDisplay();
    // Shows or hides every part of the model.
    void SetVisible(bool visible);
    [[nodiscard]] bool IsVisible() const;
    // The tint last applied by the colour rule.
    [[nodiscard]] platform::Color Tint() const noexcept { return tint; }

    // The rest position of the ware in its shelf's container, from colID and deptID.
    [[nodiscard]] glm::vec3 FindPosInShelf() const;

    // Removes the ware's object.
    void RemoveItem();

private:
    void ApplyTint(platform::Color newTint);

    // The colours the template gave each part, the base the tint multiplies.
    std::vector<platform::Color> paint;
    platform::Color tint = kShowTint;
};

} // namespace tarvo
