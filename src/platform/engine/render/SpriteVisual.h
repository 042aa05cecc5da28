#pragma once

// Draws a picture on a quad in the node's XY plane, size world units wide and high, tinted
// by color (its alpha fades it).

#include "platform/engine/Component.h"
#include "platform/engine/render/RenderTypes.h"

#include <glm/glm.hpp>

#include <string>
#include <utility>

namespace platform {

class SpriteVisual final : public Component {
public:
    SpriteVisual() = default;
    explicit SpriteVisual(std::string picture, Color tint = {})
        : sprite(std::move(picture))
        , color(tint)
    {
    }

    [[nodiscard]] const std::string& Sprite() const noexcept { return sprite; }
    void SetSprite(std::string picture) { sprite = std::move(picture); }
    [[nodiscard]] Color GetColor() const noexcept { return color; }
    void SetColor(Color tint) noexcept { color = tint; }
    [[nodiscard]] glm::vec2 Size() const noexcept { return size; }
    void SetSize(glm::vec2 worldSize) noexcept { size = worldSize; }
    [[nodiscard]] bool Enabled() const noexcept { return enabled; }
    void SetEnabled(bool on) noexcept { enabled = on; }

private:
    void OnCreate() override;
    void OnRemove() override;

    std::string sprite;
    Color color;
    glm::vec2 size{1.0f};
    bool enabled = true;
};

} // namespace platform
