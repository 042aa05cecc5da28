#pragma once

// Meshes described in templates:
//   {"shape": "Box", "size": [x, y, z]}
//   {"shape": "Cylinder" | "Cone", "radius": r, "height": h, "segments": n}
//   {"shape": "Sphere", "radius": r, "segments": n, "rings": m}
//   {"shape": "Capsule", "radius": r, "height": h, "segments": n, "rings": m}
//   {"shape": "RoundedBox", "size": [x, y, z], "radius": r, "rings": bevel steps}
//   {"shape": "Torus", "radius": r, "tube": t, "segments": n, "rings": m}
//   {"shape": "Lathe", "profile": [[radius, y], ...] bottom to top, "segments": n}
//   {"parts": [ {<shape>, "position": [..], "rotation": [euler degrees], "scale": [..]}, ... ]}

#include "platform/engine/render/Mesh.h"

#include "platform/Json.h"

namespace platform {

class PropertyReader;

[[nodiscard]] Mesh BuildMesh(const Json& description, const PropertyReader& where);

} // namespace platform
