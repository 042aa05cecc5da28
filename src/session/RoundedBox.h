#pragma once

// A filled box with rounded corners, drawn as a triangle fan: the session's buttons and cards.
// It follows its colour as an image would, so a button whose colour changes at run time (a
// toggle, a locked booster) redraws in the new colour. The radius shrinks to fit small boxes.

#include "platform/engine/ui/UiMeshGraphic.h"

namespace tarvo {

class RoundedBox final : public platform::UiMeshGraphic {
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
    float radius = 18.0f;
};

} // namespace tarvo
