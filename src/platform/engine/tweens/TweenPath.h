#pragma once

// A path through points, as a polyline measured by length so that a tween along it moves at an
// even speed. CatmullRom bends through the points (sampled resolution times per segment).

#include "platform/engine/tweens/Tweens.h"

#include <glm/glm.hpp>

#include <vector>

namespace platform {

class TweenPath {
public:
    TweenPath(const std::vector<glm::vec3>& points, PathMode mode, int resolution);

    // The point at a fraction 0..1 of the whole length.
    [[nodiscard]] glm::vec3 At(float fraction) const;
    [[nodiscard]] float Length() const noexcept { return lengths.empty() ? 0.0f : lengths.back(); }

private:
    std::vector<glm::vec3> samples;
    std::vector<float> lengths; // running length at each sample
};

} // namespace platform
