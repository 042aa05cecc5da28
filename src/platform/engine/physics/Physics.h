#pragma once

// Ray casts against the box colliders, and the named layers with their masks. A layer is an
// index 0..31; a mask has bit (1 << layer) set for every layer a cast should see.

#include "platform/engine/physics/PhysicsTypes.h"

#include <array>
#include <cstdint>
#include <initializer_list>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

class BoxShape;

class Physics {
public:
    static constexpr int LayerCount = 32;
    static constexpr std::uint32_t AllLayers = 0xFFFFFFFFu;

    Physics();

    void SetLayerName(int layer, std::string name);
    [[nodiscard]] const std::string& LayerName(int layer) const;
    // -1 when no layer has the name.
    [[nodiscard]] int LayerFromName(std::string_view name) const noexcept;
    // Unknown names add nothing.
    [[nodiscard]] std::uint32_t Mask(std::initializer_list<std::string_view> names) const noexcept;
    [[nodiscard]] static std::uint32_t MaskOf(int layer) noexcept;

    // The nearest box hit within maxDistance along the ray, on a layer in the mask. A ray that
    // starts inside a box does not hit that box.
    [[nodiscard]] std::optional<RayHit> CastRay(
        const Ray& ray, float maxDistance, std::uint32_t layerMask = AllLayers) const;

    void Add(BoxShape& box);
    void Remove(const BoxShape& box) noexcept;

private:
    std::array<std::string, LayerCount> layerNames;
    std::vector<BoxShape*> boxes;
};

} // namespace platform
