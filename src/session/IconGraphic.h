#pragma once

// The counters' little pictures, drawn from triangles: a coin with a darker rim and a bright
// face, a five-pointed star, a heart. The shape fills the largest square inside the rectangle;
// the graphic's colour is the face, the rim and the outline are shades of it.

#include "platform/engine/ui/UiMeshGraphic.h"

namespace tarvo {

// The counters' coin, star and heart, and the in-level screen's pictures (LevelIcons).
enum class IconShape {
    Coin,
    Star,
    Heart,
    Bulb,
    Shuffle,
    Snowflake,
    Lock,
    Note,
    Speaker,
    Phone,
    Slash,
    Close,
    Plus,
    Hand
};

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
