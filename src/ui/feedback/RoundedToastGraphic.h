#pragma once

// The toast's box: a rectangle with rounded corners built as one triangle fan, drawn in the
// graphic's colour. Catches no taps (toasts never block input).

#include "platform/engine/ui/UiMeshGraphic.h"

namespace tarvo {

class RoundedToastGraphic final : public platform::UiMeshGraphic {
public:
    RoundedToastGraphic();

    // Corner radius, canvas units; limited to half the shorter side when the mesh is built.
    float Radius = 12.0f;

    // Points on each quarter circle, its two ends included.
    static constexpr int ArcVertices = 9;

protected:
    void BuildMesh(const platform::UiArea& rect, std::vector<platform::UiVertex>& vertices,
        std::vector<std::uint32_t>& indices) override;
};

} // namespace tarvo
