/*
 * Turns a list of points into a polyline and finds positions on it by distance travelled. The
 * constructor fills samples, then lengths with the running distance at the same indices. At
 * searches lengths and blends the two samples around the wanted distance.
 */
#include "platform/engine/tweens/TweenPath.h"

#include <algorithm>

namespace platform {

namespace {

// Gives p1 at t = 0 and p2 at t = 1; p0 and p3 only shape the bend.
glm::vec3 CatmullRom(glm::vec3 p0, glm::vec3 p1, glm::vec3 p2, glm::vec3 p3, float t) noexcept
{
    const float t2 = t * t;
    const float t3 = t2 * t;
    return 0.5f
        * ((2.0f * p1) + (-p0 + p2) * t + (2.0f * p0 - 5.0f * p1 + 4.0f * p2 - p3) * t2
            + (-p0 + 3.0f * p1 - 3.0f * p2 + p3) * t3);
}

} // namespace

TweenPath::TweenPath(const std::vector<glm::vec3>& points, PathMode mode, int resolution)
{
    if (points.empty()) {
        // One sample at the origin keeps samples from being empty, which At relies on.
        samples.emplace_back(0.0f);
    } else if (mode == PathMode::Linear || points.size() < 3) {
        samples = points;
    } else {
        const int steps = std::max(1, resolution);
        const std::size_t last = points.size() - 1;
        samples.push_back(points.front());
        for (std::size_t i = 0; i < last; ++i) {
            // The ends are mirrored so the curve starts and stops on the first and last point.
            const glm::vec3 p0 = i == 0 ? 2.0f * points[0] - points[1] : points[i - 1];
            const glm::vec3 p3 = i + 1 == last ? 2.0f * points[last] - points[last - 1] : points[i + 2];
            // Starts at 1 because sample 0 would repeat the end of the previous segment; four
            // points at resolution 10 give 31 samples.
            for (int s = 1; s <= steps; ++s) {
                samples.push_back(CatmullRom(
                    p0, points[i], points[i + 1], p3, static_cast<float>(s) / static_cast<float>(steps)));
            }
        }
    }
    lengths.reserve(samples.size());
    float total = 0.0f;
    lengths.push_back(0.0f);
    for (std::size_t i = 1; i < samples.size(); ++i) {
        total += glm::distance(samples[i - 1], samples[i]);
        lengths.push_back(total);
    }
}

glm::vec3 TweenPath::At(float fraction) const
{
    const float total = Length();
    if (samples.size() == 1 || total <= 0.0f) {
        return fraction >= 1.0f ? samples.back() : samples.front();
    }
    const float wanted = std::clamp(fraction, 0.0f, 1.0f) * total;
    const auto upper = std::lower_bound(lengths.begin(), lengths.end(), wanted);
    if (upper == lengths.begin()) {
        return samples.front();
    }
    if (upper == lengths.end()) {
        return samples.back();
    }
    const auto index = static_cast<std::size_t>(upper - lengths.begin());
    const float span = lengths[index] - lengths[index - 1];
    // With lengths 0, 2, 6 and fraction 0.5, wanted is 3, index is 2 and t is (3 - 2) / 4 = 0.25.
    const float t = span > 0.0f ? (wanted - lengths[index - 1]) / span : 1.0f;
    return samples[index - 1] + (samples[index] - samples[index - 1]) * t;
}

} // namespace platform
