#pragma once

// Draws a mesh at its node with a material colour. The material's colour property is "_Color";
// other named colours are kept for the game to read but do not change the drawing. The material
// itself (shine, picture) is shared between every renderer built from the same description.
// A disabled renderer (or one on an inactive node) draws nothing.

#include "platform/engine/Component.h"
#include "platform/engine/render/RenderTypes.h"

#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace platform {

class Mesh;

class MeshVisual final : public Component {
public:
    static constexpr std::string_view ColorProperty = "_Color";

    MeshVisual() = default;
    explicit MeshVisual(std::shared_ptr<const Mesh> shape, Color tint = {})
        : mesh(std::move(shape))
        , color(tint)
    {
    }

    [[nodiscard]] const std::shared_ptr<const Mesh>& GetMesh() const noexcept { return mesh; }
    void SetMesh(std::shared_ptr<const Mesh> shape) { mesh = std::move(shape); }

    [[nodiscard]] Color GetColor() const noexcept { return color; }
    void SetColor(Color tint) noexcept { color = tint; }
    [[nodiscard]] Color GetColor(std::string_view property) const;
    void SetColor(std::string_view property, Color tint);

    // Null: the default material.
    [[nodiscard]] const std::shared_ptr<const Material>& GetMaterial() const noexcept { return material; }
    void SetMaterial(std::shared_ptr<const Material> surface) { material = std::move(surface); }

    [[nodiscard]] bool Enabled() const noexcept { return enabled; }
    void SetEnabled(bool on) noexcept { enabled = on; }

    // The same mesh and material (shared), colours and enable.
    [[nodiscard]] std::unique_ptr<Component> MakeCopy() const override;

private:
    void OnCreate() override;
    void OnRemove() override;

    std::shared_ptr<const Mesh> mesh;
    std::shared_ptr<const Material> material;
    Color color;
    std::vector<std::pair<std::string, Color>> otherColors;
    bool enabled = true;
};

} // namespace platform
