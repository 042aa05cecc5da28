#pragma once

// Registers the engine's own component types with their template properties:
//   MeshVisual   mesh (see MeshDescription.h), color, enabled
//   SpriteVisual sprite, color, size [w, h], enabled
//   BoxShape       center, size, enabled
//   Camera         fieldOfView, near, far, main
//   SoundSource    clip, volume, loop
//   ParticleBurst  minSpeed, maxSpeed, direction, spread, gravity, lifetime, size, color, fade,
//                  count, playOnActivate

namespace platform {

class ComponentRegistry;

void RegisterBuiltInComponents(ComponentRegistry& registry);

} // namespace platform
