/*
 * Keeps the component listed in the engine's RenderWorld from OnCreate to OnRemove, and on request
 * turns its size, strength and lift into one draw record. AppendDraw reads the node's transform
 * and MeshVisual afresh at each call, so nothing has to be refreshed when the object moves or is
 * hidden.
 */
#include "platform/engine/render/ContactShadow.h"

#include "platform/engine/Engine.h"
#include "platform/engine/Node.h"
#include "platform/engine/render/MeshVisual.h"
#include "platform/engine/render/RenderTypes.h"
#include "platform/engine/render/RenderWorld.h"

#include <glm/gtc/matrix_transform.hpp>

#include <algorithm>

namespace platform {

std::unique_ptr<Component> ContactShadow::MakeCopy() const
{
    auto copy = std::make_unique<ContactShadow>(size, strength);
    copy->lift = lift;
    return copy;
}

void ContactShadow::OnCreate()
{
    GetEngine().GetRenderWorld().Add(*this);
}

void ContactShadow::OnRemove()
{
    GetEngine().GetRenderWorld().Remove(*this);
}

void ContactShadow::AppendDraw(std::vector<ContactShadowDraw>& out) const
{
    const MeshVisual* visual = GetNode().GetComponent<MeshVisual>();
    // An object with alpha below 1 gets no patch either, so the patch goes as soon as a fade
    // begins.
    if (!IsActive() || visual == nullptr || !visual->Enabled() || visual->GetColor().a < 1.0f) {
        return;
    }
    const float raised = std::clamp(lift, 0.0f, 1.0f);
    // At full lift a quarter of the strength is left: 0.55 falls to 0.1375, while widen below
    // reaches 1.6.
    const float darkness = strength * (1.0f - 0.75f * raised);
    if (darkness <= 0.0f) {
        return;
    }
    // Lying on the surface just above it, so the depth test keeps it over the shelf and under
    // the object itself.
    const float widen = 1.0f + 0.6f * raised;
    const glm::mat4 world = GetNode().GetTransform().WorldMatrix()
        * glm::translate(glm::mat4(1.0f), glm::vec3(0.0f, 0.004f, 0.0f))
        * glm::scale(glm::mat4(1.0f), glm::vec3(size.x * 0.5f * widen, 1.0f, size.y * 0.5f * widen));
    out.push_back(ContactShadowDraw{world, darkness});
}

} // namespace platform
