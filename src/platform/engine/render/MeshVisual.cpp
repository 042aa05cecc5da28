/*
 * Stores a mesh's colours by name and lists the component for drawing. "_Color" maps to the one
 * colour RenderWorld draws with; other names go to a small list searched in order. OnCreate and
 * OnRemove must pair, since the render world keeps a bare pointer to the component.
 */
#include "platform/engine/render/MeshVisual.h"

#include "platform/engine/Engine.h"
#include "platform/engine/render/RenderWorld.h"

#include <algorithm>

namespace platform {

Color MeshVisual::GetColor(std::string_view property) const
{
    if (property == ColorProperty) {
        return color;
    }
    const auto found = std::find_if(otherColors.begin(), otherColors.end(),
        [property](const auto& entry) { return entry.first == property; });
    // A name that was not set reads as opaque white, the default Color.
    return found != otherColors.end() ? found->second : Color{};
}

void MeshVisual::SetColor(std::string_view property, Color tint)
{
    if (property == ColorProperty) {
        color = tint;
        return;
    }
    const auto found = std::find_if(otherColors.begin(), otherColors.end(),
        [property](const auto& entry) { return entry.first == property; });
    if (found != otherColors.end()) {
        found->second = tint;
    } else {
        otherColors.emplace_back(std::string(property), tint);
    }
}

std::unique_ptr<Component> MeshVisual::MakeCopy() const
{
    // The copy is not listed for drawing until its own OnCreate runs.
    auto copy = std::make_unique<MeshVisual>(mesh, color);
    copy->material = material;
    copy->otherColors = otherColors;
    copy->enabled = enabled;
    return copy;
}

void MeshVisual::OnCreate()
{
    GetEngine().GetRenderWorld().Add(*this);
}

void MeshVisual::OnRemove()
{
    GetEngine().GetRenderWorld().Remove(*this);
}

} // namespace platform
