// Draws the game's icon at any size, so the menu icons come from this file rather than from
// pictures kept in the repository: a shelf plank with three equal cans side by side (the set
// that clears), a spark above them, on a rounded tile in the home screen's colours.
//
//   tarvo-icon-painter SIZE FILE.png
//
// Each pixel averages 4 x 4 samples, so edges stay smooth at 64 pixels as at 256.

#include "platform/desktop/PngWriter.h"
#include "platform/desktop/RgbaImage.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <exception>
#include <iostream>
#include <string_view>

namespace {

struct Colour {
    float r = 0;
    float g = 0;
    float b = 0;
    float a = 0;
};

constexpr Colour Rgb(std::uint32_t hex, float alpha = 1.0f)
{
    return {static_cast<float>((hex >> 16) & 0xFFu) / 255.0f, static_cast<float>((hex >> 8) & 0xFFu) / 255.0f,
        static_cast<float>(hex & 0xFFu) / 255.0f, alpha};
}

Colour Scaled(Colour colour, float factor)
{
    return {std::min(colour.r * factor, 1.0f), std::min(colour.g * factor, 1.0f),
        std::min(colour.b * factor, 1.0f), colour.a};
}

// Paints over what is there, the way the layers stack: later shapes cover earlier ones.
void Over(Colour& below, Colour above)
{
    const float keep = 1.0f - above.a;
    const float alpha = above.a + below.a * keep;
    if (alpha <= 0.0f) {
        below = {};
        return;
    }
    below.r = (above.r * above.a + below.r * below.a * keep) / alpha;
    below.g = (above.g * above.a + below.g * below.a * keep) / alpha;
    below.b = (above.b * above.a + below.b * below.a * keep) / alpha;
    below.a = alpha;
}

// Shapes in a unit square, y growing downwards.
bool InRoundedBox(float x, float y, float left, float top, float right, float bottom, float radius)
{
    const float cx = std::clamp(x, left + radius, right - radius);
    const float cy = std::clamp(y, top + radius, bottom - radius);
    return x >= left && x <= right && y >= top && y <= bottom
        && (x - cx) * (x - cx) + (y - cy) * (y - cy) <= radius * radius;
}

bool InEllipse(float x, float y, float cx, float cy, float rx, float ry)
{
    const float dx = (x - cx) / rx;
    const float dy = (y - cy) / ry;
    return dx * dx + dy * dy <= 1.0f;
}

// A four-pointed spark: inside when the point lies within the star's concave outline.
bool InSpark(float x, float y, float cx, float cy, float radius)
{
    const float dx = std::fabs(x - cx) / radius;
    const float dy = std::fabs(y - cy) / radius;
    return std::sqrt(dx) + std::sqrt(dy) <= 1.0f;
}

constexpr Colour kTile = Rgb(0xF4DBB3); // the home screen's cream
constexpr Colour kTileEdge = Rgb(0x65493A); // its top bar's brown
constexpr Colour kBackWall = Rgb(0xE8C795);
constexpr Colour kPlank = Rgb(0x9A6B45);
constexpr Colour kPlankFront = Rgb(0x6E4A30);
constexpr Colour kCan = Rgb(0xE23D3D);
constexpr Colour kCanLid = Rgb(0xC9CED6);
constexpr Colour kLabel = Rgb(0xFFF4E0);
constexpr Colour kSpark = Rgb(0xF5C518);

constexpr std::array<float, 3> kCanCentres{0.29f, 0.5f, 0.71f};
constexpr float kCanHalfWidth = 0.085f;
constexpr float kCanTop = 0.38f;
constexpr float kCanBottom = 0.68f;
constexpr float kLidHeight = 0.028f;

Colour Sample(float x, float y)
{
    Colour colour;
    if (!InRoundedBox(x, y, 0.04f, 0.04f, 0.96f, 0.96f, 0.2f)) {
        return colour;
    }
    Over(colour, kTileEdge);
    if (InRoundedBox(x, y, 0.075f, 0.075f, 0.925f, 0.925f, 0.17f)) {
        Over(colour, kTile);
    }
    // The shelf's back wall and its plank.
    if (InRoundedBox(x, y, 0.12f, 0.3f, 0.88f, 0.7f, 0.03f)) {
        Over(colour, kBackWall);
    }
    if (InRoundedBox(x, y, 0.1f, 0.68f, 0.9f, 0.76f, 0.015f)) {
        Over(colour, y < 0.72f ? kPlank : kPlankFront);
    }
    for (const float centre : kCanCentres) {
        const float across = (x - centre) / kCanHalfWidth; // -1 .. 1 over the can's body
        // Shadow on the plank, then the body shaded as a cylinder lit from the upper left.
        if (InEllipse(x, y, centre + 0.015f, kCanBottom + 0.008f, kCanHalfWidth * 1.05f, 0.018f)) {
            Over(colour, Rgb(0x000000, 0.25f));
        }
        if (std::fabs(across) <= 1.0f && y >= kCanTop && y <= kCanBottom) {
            const float shade = 1.05f - 0.35f * (across + 0.3f) * (across + 0.3f);
            const bool onLabel = y > 0.48f && y < 0.58f;
            Over(colour, Scaled(onLabel ? kLabel : kCan, shade));
            if (across > -0.62f && across < -0.42f && !onLabel) {
                Over(colour, Rgb(0xFFFFFF, 0.35f));
            }
        }
        if (InEllipse(x, y, centre, kCanBottom, kCanHalfWidth, kLidHeight * 0.8f) && y > kCanBottom) {
            Over(colour, Scaled(kCan, 0.7f));
        }
        if (InEllipse(x, y, centre, kCanTop, kCanHalfWidth, kLidHeight)) {
            Over(colour, kCanLid);
            if (InEllipse(x, y, centre, kCanTop, kCanHalfWidth * 0.72f, kLidHeight * 0.62f)) {
                Over(colour, Scaled(kCanLid, 0.85f));
            }
        }
    }
    // The spark of a set about to clear.
    if (InSpark(x, y, 0.5f, 0.2f, 0.11f)) {
        Over(colour, kSpark);
    }
    if (InSpark(x, y, 0.7f, 0.16f, 0.05f) || InSpark(x, y, 0.3f, 0.17f, 0.04f)) {
        Over(colour, kSpark);
    }
    return colour;
}

platform::RgbaImage Paint(int size)
{
    constexpr int kSamples = 4;
    platform::RgbaImage image;
    image.width = size;
    image.height = size;
    image.pixels.resize(static_cast<std::size_t>(size) * static_cast<std::size_t>(size) * 4);
    const float step = 1.0f / static_cast<float>(size * kSamples);
    for (int py = 0; py < size; ++py) {
        for (int px = 0; px < size; ++px) {
            float r = 0;
            float g = 0;
            float b = 0;
            float a = 0;
            for (int sy = 0; sy < kSamples; ++sy) {
                for (int sx = 0; sx < kSamples; ++sx) {
                    const Colour c = Sample((static_cast<float>(px * kSamples + sx) + 0.5f) * step,
                        (static_cast<float>(py * kSamples + sy) + 0.5f) * step);
                    // Averaged with premultiplied alpha, so transparent samples do not darken edges.
                    r += c.r * c.a;
                    g += c.g * c.a;
                    b += c.b * c.a;
                    a += c.a;
                }
            }
            const auto index = (static_cast<std::size_t>(py) * static_cast<std::size_t>(size)
                                   + static_cast<std::size_t>(px))
                * 4;
            const auto byte = [](float value) {
                return static_cast<std::uint8_t>(std::lround(std::clamp(value, 0.0f, 1.0f) * 255.0f));
            };
            image.pixels[index] = byte(a > 0 ? r / a : 0);
            image.pixels[index + 1] = byte(a > 0 ? g / a : 0);
            image.pixels[index + 2] = byte(a > 0 ? b / a : 0);
            image.pixels[index + 3] = byte(a / static_cast<float>(kSamples * kSamples));
        }
    }
    return image;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 3) {
        std::cerr << "usage: tarvo-icon-painter SIZE FILE.png\n";
        return 2;
    }
    const std::string_view text = argv[1];
    int size = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), size);
    if (error != std::errc() || end != text.data() + text.size() || size < 16 || size > 1024) {
        std::cerr << "tarvo-icon-painter: '" << text << "' is not a size from 16 to 1024\n";
        return 2;
    }
    try {
        platform::PngWriter::Write(argv[2], Paint(size));
    } catch (const std::exception& failure) {
        std::cerr << "tarvo-icon-painter: " << failure.what() << '\n';
        return 1;
    }
    return 0;
}
