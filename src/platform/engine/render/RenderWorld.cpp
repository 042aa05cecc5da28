/*
 * Keeps lists of bare pointers to drawable components and turns them into one frame's scene
 * records. A component must be removed before it is destroyed, because BuildScene dereferences the
 * pointers it finds. BuildScene writes the camera matrices and the scene lists; the frame's
 * lights, clear colour and UI commands are left as they were.
 */
#include "platform/engine/render/RenderWorld.h"

#include "platform/engine/Node.h"
#include "platform/engine/render/Camera.h"
#include "platform/engine/render/ContactShadow.h"
#include "platform/engine/render/MeshVisual.h"
#include "platform/engine/render/ParticleBurst.h"
#include "platform/engine/render/SpriteVisual.h"

#include <glm/gtc/matrix_transform.hpp>

#include <algorithm>

namespace platform {

void RenderWorld::Add(MeshVisual& renderer)
{
    meshes.push_back(&renderer);
}

void RenderWorld::Remove(const MeshVisual& renderer) noexcept
{
    // Matches by address, so removing a component that is not listed does nothing.
    std::erase(meshes, &renderer);
}

void RenderWorld::Add(SpriteVisual& renderer)
{
    sprites.push_back(&renderer);
}

void RenderWorld::Remove(const SpriteVisual& renderer) noexcept
{
    std::erase(sprites, &renderer);
}

void RenderWorld::Add(ParticleBurst& burst)
{
    bursts.push_back(&burst);
}

void RenderWorld::Remove(const ParticleBurst& burst) noexcept
{
    std::erase(bursts, &burst);
}

void RenderWorld::Add(ContactShadow& patch)
{
    contactShadows.push_back(&patch);
}

void RenderWorld::Remove(const ContactShadow& patch) noexcept
{
    std::erase(contactShadows, &patch);
}

void RenderWorld::BuildScene(FrameDrawList& frame, const Camera* camera) const
{
    frame.meshes.clear();
    frame.sprites.clear();
    frame.particles.clear();
    frame.contactShadows.clear();
    if (camera != nullptr) {
        frame.view = camera->View();
        frame.projection = camera->Projection();
    } else {
        frame.view = glm::mat4(1.0f);
        frame.projection = glm::mat4(1.0f);
    }
    for (const MeshVisual* renderer : meshes) {
        if (renderer->Enabled() && renderer->GetMesh() != nullptr && renderer->IsActive()) {
            // The record holds raw pointers and shares no ownership, so the mesh and material must
            // stay alive until the frame has been drawn.
            frame.meshes.push_back(
                MeshDraw{renderer->GetMesh().get(), renderer->GetNode().GetTransform().WorldMatrix(),
                    renderer->GetColor(), renderer->GetMaterial().get()});
        }
    }
    for (const SpriteVisual* renderer : sprites) {
        if (renderer->Enabled() && renderer->IsActive()) {
            // The scale is on the right, so it applies to the unit quad before the node's
            // transform: Size (2, 3) makes it 2 by 3 in the node's own axes.
            const glm::mat4 world = renderer->GetNode().GetTransform().WorldMatrix()
                * glm::scale(glm::mat4(1.0f), glm::vec3(renderer->Size(), 1.0f));
            frame.sprites.push_back(SpriteDraw{renderer->Sprite(), world, renderer->GetColor()});
        }
    }
    for (const ContactShadow* patch : contactShadows) {
        // No active check is made here; what gets added is left to AppendDraw.
        patch->AppendDraw(frame.contactShadows);
    }
    for (const ParticleBurst* burst : bursts) {
        if (burst->IsActive()) {
            burst->AppendDraws(frame.particles);
        }
    }
}

} // namespace platform
