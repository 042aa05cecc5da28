#pragma once

// A filled box with rounded corners, made as a triangle fan: the panels and buttons of the
// demo, drawn as a custom UI mesh. The radius is in canvas units and shrinks to fit small boxes.

#include "platform/engine/ui/UiMeshGraphic.h"

namespace tarvo {

class RoundedBoxGraphic final : public platform::UiMeshGraphic {
public:
    [[nodiscard]] float Radius() const noexcept { return radius; }
    void SetRadius(float value) noexcept
    {
        radius = value;
        SetMeshDirty();
    }

protected:
    void BuildMesh(const platform::UiArea& rect, std::vector<platform::UiVertex>& vertices,
        std::vector<std::uint32_t>& indices) override;

private:
    float radius = 16.0f;
};

} // namespace tarvo
