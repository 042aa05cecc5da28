#pragma once

// The counters' little pictures, drawn from triangles: a coin with a darker rim and a bright
// face, a five-pointed star, a heart. The shape fills the largest square inside the rectangle;
// the graphic's colour is the face, the rim and the outline are shades of it.

#include "platform/engine/ui/UiMeshGraphic.h"

namespace tarvo {

enum class IconShape { Coin, Star, Heart };

class IconGraphic final : public platform::UiMeshGraphic {
public:
    [[nodiscard]] IconShape Shape() const noexcept { return shape; }
    void SetShape(IconShape value) noexcept
    {
        shape = value;
        SetMeshDirty();
    }

protected:
    void BuildMesh(const platform::UiArea& rect, std::vector<platform::UiVertex>& vertices,
        std::vector<std::uint32_t>& indices) override;

private:
    IconShape shape = IconShape::Coin;
};

} // namespace tarvo
