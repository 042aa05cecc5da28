#pragma once

// Points the camera on its node at a board: it looks down by a fixed pitch and stands where the
// board's bounds just fit the band of the screen between two bars (the top bar and the dock, in
// units of the 720 x 1280 reference, scaled as the UI is and measured from the safe area), with
// the board centred in the band. The board is the meshes under the target node, leaving out any
// under a node on the ignored layer (the wares, which come and go and stand inside their
// shelves). The camera is placed again whenever the display's size or safe area changes.

#include "platform/engine/Component.h"
#include "platform/engine/Ref.h"
#include "platform/engine/render/RenderTypes.h"

#include <glm/glm.hpp>

#include <optional>

namespace platform {

class Camera;
class Node;

class CameraFraming final : public Component {
public:
    struct Settings {
        float pitchDegrees = 15.0f; // how far the camera looks down
        float topInset = 224.0f; // reference units from the safe area's top to the band
        float bottomInset = 195.0f; // reference units from the safe area's bottom to the band
        float sideInset = 12.0f; // reference units left free at each side
        int ignoredLayer = -1; // -1: none
    };

    CameraFraming() = default;
    CameraFraming(Node& board, Settings framing)
        : target(&board)
        , settings(framing)
    {
    }

    [[nodiscard]] const Settings& GetSettings() const noexcept { return settings; }
    // The band, in screen pixels from the top, for the current display.
    [[nodiscard]] ScreenRect Band() const;
    // The world-space box the camera frames; empty when the target has no meshes.
    [[nodiscard]] std::optional<std::pair<glm::vec3, glm::vec3>> BoardBounds() const;
    // Places the camera now (it also happens on its own when the display changes).
    void Frame();

private:
    void OnStart() override;
    void LateTick(float dt) override;

    Ref<Node> target;
    Settings settings;
    glm::ivec2 framedSize{0, 0};
    ScreenRect framedSafeArea;
};

} // namespace platform
