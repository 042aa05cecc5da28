/*
 * Turns linear tween progress into eased progress by a closed formula for each curve, with no
 * state.
 */
#include "platform/engine/tweens/Ease.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace platform {

float EaseValue(Ease ease, float t) noexcept
{
    t = std::clamp(t, 0.0f, 1.0f);
    switch (ease) {
    case Ease::Linear:
        return t;
    case Ease::InQuad:
        return t * t;
    case Ease::OutQuad:
        return 1.0f - (1.0f - t) * (1.0f - t);
    case Ease::InOutQuad:
        // Two parabolas that meet at 0.5: t = 0.25 gives 0.125 and t = 0.75 gives 0.875.
        return t < 0.5f ? 2.0f * t * t : 1.0f - 2.0f * (1.0f - t) * (1.0f - t);
    case Ease::OutCubic: {
        const float u = 1.0f - t;
        return 1.0f - u * u * u;
    }
    case Ease::OutQuart: {
        const float u = 1.0f - t;
        return 1.0f - u * u * u * u;
    }
    case Ease::InOutSine:
        return 0.5f * (1.0f - std::cos(std::numbers::pi_v<float> * t));
    case Ease::InOutExpo:
        // Exactly 0 and 1 at the ends; the exponential alone would stop just short of them.
        if (t <= 0.0f) {
            return 0.0f;
        }
        if (t >= 1.0f) {
            return 1.0f;
        }
        // Both halves give 0.5 at t = 0.5, where the exponent is 0, so the curve has no jump.
        return t < 0.5f ? 0.5f * std::exp2(20.0f * t - 10.0f) : 1.0f - 0.5f * std::exp2(10.0f - 20.0f * t);
    }
    return t;
}

} // namespace platform
