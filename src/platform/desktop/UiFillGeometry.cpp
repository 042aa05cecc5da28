#include "platform/desktop/UiFillGeometry.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <numbers>

namespace platform {

namespace {

UiBatchVertex MakeVertex(float x, float y, const Color& color, float u, float v)
{
    return UiBatchVertex{x, y, color.r, color.g, color.b, color.a, u, v};
}

// A point given in the rectangle's own square space, [-1, 1] on both axes with y down, mapped to
// screen position and texture coordinates.
UiBatchVertex PointInRect(const ScreenRect& rect, const UvRect& uv, const Color& color, float sx, float sy)
{
    const float fx = (sx + 1.0f) * 0.5f;
    const float fy = (sy + 1.0f) * 0.5f;
    return MakeVertex(rect.x + rect.width * fx, rect.y + rect.height * fy, color,
        uv.u0 + (uv.u1 - uv.u0) * fx, uv.v0 + (uv.v1 - uv.v0) * fy);
}

// Where a ray from the centre at `angle` (radians, y down, so increasing angles turn clockwise
// on screen) leaves the square [-1, 1]^2.
std::array<float, 2> SquareEdgePoint(double angle)
{
    const double dx = std::cos(angle);
    const double dy = std::sin(angle);
    const double scale = 1.0 / std::max(std::abs(dx), std::abs(dy));
    return {static_cast<float>(std::clamp(dx * scale, -1.0, 1.0)),
        static_cast<float>(std::clamp(dy * scale, -1.0, 1.0))};
}

double StartAngle(int origin)
{
    constexpr double pi = std::numbers::pi;
    switch (origin) {
    case 1: return 0.0;        // right
    case 2: return -pi / 2.0;  // top
    case 3: return pi;         // left
    default: return pi / 2.0;  // bottom
    }
}

} // namespace

void UiFillGeometry::AppendRect(const ScreenRect& rect, const UvRect& uv, const Color& color, UiGeometry& out)
{
    const auto base = static_cast<std::uint32_t>(out.vertices.size());
    out.vertices.push_back(MakeVertex(rect.x, rect.y, color, uv.u0, uv.v0));
    out.vertices.push_back(MakeVertex(rect.x + rect.width, rect.y, color, uv.u1, uv.v0));
    out.vertices.push_back(MakeVertex(rect.x + rect.width, rect.y + rect.height, color, uv.u1, uv.v1));
    out.vertices.push_back(MakeVertex(rect.x, rect.y + rect.height, color, uv.u0, uv.v1));
    out.indices.insert(out.indices.end(), {base, base + 1, base + 2, base, base + 2, base + 3});
}

void UiFillGeometry::AppendFilledRect(const ScreenRect& rect, const UvRect& uv, const Color& color,
    const UiFillSpec& fill, UiGeometry& out)
{
    if (rect.width <= 0.0f || rect.height <= 0.0f) {
        return;
    }
    // NaN counts as empty rather than reaching the trigonometry below.
    const float amount = std::isnan(fill.amount) ? 0.0f : std::clamp(fill.amount, 0.0f, 1.0f);
    if (fill.fill == UiFill::None || amount >= 1.0f) {
        AppendRect(rect, uv, color, out);
        return;
    }
    if (amount <= 0.0f) {
        return;
    }
    if (fill.fill == UiFill::Horizontal) {
        AppendHorizontal(rect, uv, color, amount, fill.origin, out);
    } else {
        AppendRadial(rect, uv, color, amount, fill.origin, fill.clockwise, out);
    }
}

void UiFillGeometry::AppendHorizontal(const ScreenRect& rect, const UvRect& uv, const Color& color,
    float amount, int origin, UiGeometry& out)
{
    const float visibleWidth = rect.width * amount;
    const float uSpan = (uv.u1 - uv.u0) * amount;
    if (origin == 1) {
        const ScreenRect part{rect.x + rect.width - visibleWidth, rect.y, visibleWidth, rect.height};
        AppendRect(part, UvRect{uv.u1 - uSpan, uv.v0, uv.u1, uv.v1}, color, out);
    } else {
        const ScreenRect part{rect.x, rect.y, visibleWidth, rect.height};
        AppendRect(part, UvRect{uv.u0, uv.v0, uv.u0 + uSpan, uv.v1}, color, out);
    }
}

void UiFillGeometry::AppendRadial(const ScreenRect& rect, const UvRect& uv, const Color& color,
    float amount, int origin, bool clockwise, UiGeometry& out)
{
    // The sweep is measured in the rectangle's own square space, so an eighth of the fill always
    // reaches a corner, whatever the rectangle's aspect.
    constexpr double pi = std::numbers::pi;
    const double start = StartAngle(origin);
    const double sweep = 2.0 * pi * static_cast<double>(amount);
    const double direction = clockwise ? 1.0 : -1.0;

    // Corners lie at odd multiples of 45 degrees; keep those strictly inside the sweep, in order.
    std::array<double, 4> cornerOffsets{};
    for (int i = 0; i < 4; ++i) {
        const double cornerAngle = pi / 4.0 + pi / 2.0 * i;
        double offset = direction * (cornerAngle - start);
        offset = std::fmod(offset, 2.0 * pi);
        if (offset < 0.0) {
            offset += 2.0 * pi;
        }
        cornerOffsets[static_cast<std::size_t>(i)] = offset;
    }
    std::sort(cornerOffsets.begin(), cornerOffsets.end());

    const auto centre = static_cast<std::uint32_t>(out.vertices.size());
    out.vertices.push_back(PointInRect(rect, uv, color, 0.0f, 0.0f));
    auto addEdgePoint = [&](double offset) {
        const auto point = SquareEdgePoint(start + direction * offset);
        out.vertices.push_back(PointInRect(rect, uv, color, point[0], point[1]));
    };
    addEdgePoint(0.0);
    for (const double offset : cornerOffsets) {
        if (offset > 1e-9 && offset < sweep - 1e-9) {
            addEdgePoint(offset);
        }
    }
    addEdgePoint(sweep);

    const auto last = static_cast<std::uint32_t>(out.vertices.size() - 1);
    for (std::uint32_t i = centre + 1; i < last; ++i) {
        out.indices.insert(out.indices.end(), {centre, i, i + 1});
    }
}

} // namespace platform
