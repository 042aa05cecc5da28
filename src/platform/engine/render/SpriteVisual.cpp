/*
 * Lists the sprite in the render world from OnCreate to OnRemove, so that BuildScene finds it.
 */
#include "platform/engine/render/SpriteVisual.h"

#include "platform/engine/Engine.h"
#include "platform/engine/render/RenderWorld.h"

namespace platform {

void SpriteVisual::OnCreate()
{
    GetEngine().GetRenderWorld().Add(*this);
}

void SpriteVisual::OnRemove()
{
    GetEngine().GetRenderWorld().Remove(*this);
}

} // namespace platform
