/*
 * Keeps the component listed in the engine's render world from its OnCreate until its OnRemove.
 */
#include "platform/engine/render/SpriteRenderer.h"

#include "platform/engine/Engine.h"
#include "platform/engine/render/RenderWorld.h"

namespace platform {

void SpriteRenderer::OnCreate()
{
    GetEngine().GetRenderWorld().Add(*this);
}

void SpriteRenderer::OnRemove()
{
    GetEngine().GetRenderWorld().Remove(*this);
}

} // namespace platform
