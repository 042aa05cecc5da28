#pragma once

// The board's frame handler: reads the primary pointer and drags wares. A press on an idle
// front-row ware picks it; while held it follows the pointer in a plane just in front of the
// shelves; on release over a three-column shelf with an empty front place it flies to the
// nearest such place and both shelves are checked, otherwise it slides back. Lives on the
// board's node beside BoardGenerator, whose picking state it uses. Only in IN_GAME.

#include "platform/engine/Component.h"

#include <glm/glm.hpp>

namespace tarvo {

class BoardGenerator;
class ShelfController;

class BoardInput final : public platform::Component {
public:
    static constexpr float kRayLength = 100.0f;
    static constexpr float kDragPlaneOffset = 2.0f;

    // A ray through the pointer against the ware layers; picks an idle front-row ware.
    [[nodiscard]] bool IsHitWares();
    // Moves the selected ware under the pointer in the drag plane.
    void SetCurrentWaresPosByMouse();
    // The shelf under the pointer, or null.
    [[nodiscard]] ShelfController* FindHittedShelf() const;

private:
    void Tick(float dt) override;
    void Release();
    [[nodiscard]] BoardGenerator* Board() const;
};

} // namespace tarvo
