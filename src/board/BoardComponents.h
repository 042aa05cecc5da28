#pragma once

// Makes the board's component types known to templates (ShelfController with its "shelfType",
// ShelfContainer) and names the physics layers that shelf and ware colliders sit on. Called once
// per engine, before the first shelf scene or ware template is instantiated.

#include <cstdint>
#include <string_view>

namespace platform {
class Engine;
} // namespace platform

namespace tarvo {

inline constexpr int kShelfLayer = 8;
inline constexpr int kWaresLayer = 9;
inline constexpr std::string_view kShelfLayerName = "Shelves";
inline constexpr std::string_view kWaresLayerName = "Wares";

void RegisterBoardComponents(platform::Engine& engine);

// The masks a board picks with: the shelf layer and the ware layer.
[[nodiscard]] std::uint32_t ShelfLayerMask() noexcept;
[[nodiscard]] std::uint32_t WaresLayerMask() noexcept;

} // namespace tarvo
