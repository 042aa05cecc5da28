#pragma once

// Easing curves: map the linear progress 0..1 of a tween to the eased progress.

namespace platform {

enum class Ease { Linear, InQuad, OutQuad, InOutQuad, OutCubic, OutQuart, InOutSine, InOutExpo };

[[nodiscard]] float EaseValue(Ease ease, float t) noexcept;

} // namespace platform
