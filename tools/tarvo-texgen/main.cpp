// Draws the pictures the wares and the board effects wear: product labels and patterns, and
// the clear burst. Everything is drawn in code from fixed shapes and a fixed random seed, so
// running it again gives the same bytes; the PNGs it writes are committed under assets/.
//   tarvo-texgen --out DIR      writes DIR/Textures/*.png and DIR/Effects/*.png
//   tarvo-texgen --list         prints the files it makes, one a line
#include "platform/desktop/PngWriter.h"
#include "platform/desktop/RgbaImage.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <iostream>
#include <numbers>
#include <string>
#include <string_view>
#include <vector>

namespace {

constexpr float Pi = std::numbers::pi_v<float>;

struct Rgba {
    float r = 1, g = 1, b = 1, a = 1;
};

// The top byte of rgb is ignored, so opacity comes from the second argument alone. 0xD7263D gives
// 215/255, 38/255 and 61/255, about 0.84, 0.15 and 0.24.
constexpr Rgba Hex(std::uint32_t rgb, float a = 1.0f)
{
    return {static_cast<float>((rgb >> 16) & 0xFF) / 255.0f, static_cast<float>((rgb >> 8) & 0xFF) / 255.0f,
        static_cast<float>(rgb & 0xFF) / 255.0f, a};
}

// A small deterministic generator, so the pictures never depend on the library's.
class Noise {
public:
    // The multiplication wraps in 32 bits, which spreads small neighbouring seeds far apart. A
    // state of zero would stay zero through the shifts in Next(), so the added 1 gives seed 0 a
    // state of 1.
    explicit Noise(std::uint32_t seed)
        : state(seed * 2654435761u + 1u)
    {
    }
    // The result lies in [0, 1) and cannot reach 1: the low 24 bits are divided by 2^24, and a
    // float holds 24 bits exactly, so nothing rounds up.
    float Next()
    {
        // The shift amounts and their order define the sequence. Changing any of them redraws each
        // picture that uses speckles, flakes, holes or stars.
        state ^= state << 13;
        state ^= state >> 17;
        state ^= state << 5;
        return static_cast<float>(state & 0xFFFFFF) / static_cast<float>(0x1000000);
    }

private:
    std::uint32_t state;
};

// A picture being drawn, in straight-alpha floats. Shapes take a coverage function of the
// pixel centre and blend the colour over what is there; edges get one pixel of soft coverage.
class Canvas {
public:
    Canvas(int w, int h, Rgba fill)
        : width(w)
        , height(h)
        , pixels(static_cast<std::size_t>(w) * static_cast<std::size_t>(h), fill)
    {
    }

    // Calls coverage once for each pixel of the canvas, however small the shape. A shape can
    // return its signed distance in pixels to the edge, positive inside, plus 0.5: the clamp turns
    // that into full cover half a pixel inside, none half a pixel outside, and a ramp between.
    void Cover(Rgba colour, const std::function<float(float, float)>& coverage)
    {
        for (int y = 0; y < height; ++y) {
            for (int x = 0; x < width; ++x) {
                const float c = std::clamp(
                    coverage(static_cast<float>(x) + 0.5f, static_cast<float>(y) + 0.5f), 0.0f, 1.0f);
                if (c > 0.0f) {
                    Blend(x, y, colour, c);
                }
            }
        }
    }
    // The smallest of the four edge distances decides. Whole-number edges come out crisp: for y1 =
    // 8 the row centred on 7.5 gets 1 and the row at 8.5 gets 0, while an edge running through a
    // pixel centre covers that pixel by half.
    void Rect(float x0, float y0, float x1, float y1, Rgba colour)
    {
        Cover(colour, [=](float x, float y) {
            return std::min({x - x0 + 0.5f, x1 - x + 0.5f, y - y0 + 0.5f, y1 - y + 0.5f});
        });
    }
    void Circle(float cx, float cy, float radius, Rgba colour)
    {
        Cover(colour, [=](float x, float y) { return radius - std::hypot(x - cx, y - cy) + 0.5f; });
    }
    // The radius is that of the middle of the band, and half the thickness lies on either side.
    // With radius 12 and thickness 2.5 the band runs from 10.75 to 13.25, softened by half a pixel
    // at both edges.
    void Ring(float cx, float cy, float radius, float thickness, Rgba colour)
    {
        Cover(colour, [=](float x, float y) {
            return thickness * 0.5f - std::abs(std::hypot(x - cx, y - cy) - radius) + 0.5f;
        });
    }
    // Block letters from the 5 x 7 font, centred on (cx, cy), each dot `dot` pixels.
    void Text(std::string_view text, float cx, float cy, float dot, Rgba colour);

    // Dots are drawn one over another, so a translucent colour builds up where they overlap. Dots
    // that reach past the border are cut off there and do not come back in on the opposite side.
    void Speckle(std::uint32_t seed, int count, float radius, Rgba colour)
    {
        Noise noise(seed);
        for (int i = 0; i < count; ++i) {
            // Each draw from the noise has its own statement because C++ leaves the order of
            // evaluating function arguments open. Three draws a dot, in the order x, y, radius,
            // keep the picture the same on any compiler.
            const float x = noise.Next() * static_cast<float>(width);
            const float y = noise.Next() * static_cast<float>(height);
            // Between half and one and a half times the given radius: 2.2 gives dots from 1.1 to
            // 3.3 pixels.
            const float r = radius * (0.5f + noise.Next());
            Circle(x, y, r, colour);
        }
    }

    // Packs the rows top first, four bytes a pixel in the order red, green, blue, alpha. Rounding
    // to bytes waits until here, so stacked translucent shapes do not gather rounding errors; 0.5
    // becomes 127.5 and is rounded to 128.
    [[nodiscard]] platform::RgbaImage Image() const
    {
        platform::RgbaImage image;
        image.width = width;
        image.height = height;
        image.pixels.reserve(pixels.size() * 4);
        for (const Rgba& p : pixels) {
            for (const float v : {p.r, p.g, p.b, p.a}) {
                image.pixels.push_back(
                    static_cast<std::uint8_t>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255.0f)));
            }
        }
        return image;
    }

    // The pixel count and the index in Blend both rest on the size, so it is fixed once the canvas
    // is built. The const members also mean that a Canvas can be copied but not assigned to.
    const int width;
    const int height;

private:
    // Blends source over destination with straight alpha. There is no bounds check, so x and y
    // must lie on the canvas, as the loops in Cover ensure.
    void Blend(int x, int y, Rgba c, float coverage)
    {
        Rgba& d = pixels[static_cast<std::size_t>(y) * static_cast<std::size_t>(width)
            + static_cast<std::size_t>(x)];
        const float a = c.a * coverage;
        const float out = a + d.a * (1.0f - a);
        // Both layers are fully transparent here, and the divisions below would be by zero.
        if (out <= 0.0f) {
            return;
        }
        // Dividing by the combined alpha keeps the colour straight. Over a fill of alpha 0 the
        // result is exactly the new colour, so the white of a transparent fill does not tint soft
        // edges; white at half coverage over opaque black gives 0.5 grey at alpha 1.
        d.r = (c.r * a + d.r * d.a * (1.0f - a)) / out;
        d.g = (c.g * a + d.g * d.a * (1.0f - a)) / out;
        d.b = (c.b * a + d.b * d.a * (1.0f - a)) / out;
        // Written last, because the three colour lines still need the old alpha.
        d.a = out;
    }

    std::vector<Rgba> pixels;
};

// Rows of five bits, top first, for the letters the labels use.
struct Glyph {
    char letter;
    // Bit 4 is the leftmost column. The top row of A, 0x0E, is 01110 in binary and lights the
    // middle three dots.
    std::array<std::uint8_t, 7> rows;
};
// Capitals only. A label with a letter that is not listed here still draws, but with a blank in
// that letter's place, so add the glyph before using a new letter.
constexpr Glyph Font[] = {
    {'A', {0x0E, 0x11, 0x11, 0x1F, 0x11, 0x11, 0x11}},
    {'C', {0x0E, 0x11, 0x10, 0x10, 0x10, 0x11, 0x0E}},
    {'D', {0x1E, 0x11, 0x11, 0x11, 0x11, 0x11, 0x1E}},
    {'E', {0x1F, 0x10, 0x10, 0x1E, 0x10, 0x10, 0x1F}},
    {'F', {0x1F, 0x10, 0x10, 0x1E, 0x10, 0x10, 0x10}},
    {'H', {0x11, 0x11, 0x11, 0x1F, 0x11, 0x11, 0x11}},
    {'I', {0x0E, 0x04, 0x04, 0x04, 0x04, 0x04, 0x0E}},
    {'K', {0x11, 0x12, 0x14, 0x18, 0x14, 0x12, 0x11}},
    {'L', {0x10, 0x10, 0x10, 0x10, 0x10, 0x10, 0x1F}},
    {'M', {0x11, 0x1B, 0x15, 0x15, 0x11, 0x11, 0x11}},
    {'N', {0x11, 0x19, 0x15, 0x13, 0x11, 0x11, 0x11}},
    {'O', {0x0E, 0x11, 0x11, 0x11, 0x11, 0x11, 0x0E}},
    {'Q', {0x0E, 0x11, 0x11, 0x11, 0x15, 0x12, 0x0D}},
    {'R', {0x1E, 0x11, 0x11, 0x1E, 0x14, 0x12, 0x11}},
    {'T', {0x1F, 0x04, 0x04, 0x04, 0x04, 0x04, 0x04}},
    {'U', {0x11, 0x11, 0x11, 0x11, 0x11, 0x11, 0x0E}},
    {'V', {0x11, 0x11, 0x11, 0x11, 0x11, 0x0A, 0x04}},
    {'Y', {0x11, 0x11, 0x0A, 0x04, 0x04, 0x04, 0x04}},
};

void Canvas::Text(std::string_view text, float cx, float cy, float dot, Rgba colour)
{
    // Five dots of letter and one of gap.
    const float advance = 6.0f * dot;
    // The gap after the last letter is left out of the width, or the word would sit half a dot too
    // far left. HONEY at 4 pixels a dot is 5 * 24 - 4 = 116 wide, so centred on 128 it starts at
    // 70 and ends at 186.
    const float left = cx - (static_cast<float>(text.size()) * advance - dot) * 0.5f;
    const float top = cy - 3.5f * dot;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const auto* glyph = std::find_if(
            std::begin(Font), std::end(Font), [&](const Glyph& g) { return g.letter == text[i]; });
        // An unknown character is skipped but keeps its cell, since x is worked out from the index
        // i.
        if (glyph == std::end(Font)) {
            continue;
        }
        for (int row = 0; row < 7; ++row) {
            for (int column = 0; column < 5; ++column) {
                // The shift binds tighter than the mask: column 0 reads bit 4 and column 4 reads
                // bit 0.
                if ((glyph->rows[static_cast<std::size_t>(row)] >> (4 - column) & 1) != 0) {
                    const float x = left + static_cast<float>(i) * advance + static_cast<float>(column) * dot;
                    const float y = top + static_cast<float>(row) * dot;
                    // Each dot overlaps its neighbours by half a pixel, so no seams show.
                    Rect(x - 0.5f, y - 0.5f, x + dot + 0.5f, y + dot + 0.5f, colour);
                }
            }
        }
    }
}

// The drawing is held as a function, so listing the paths costs no drawing and only one canvas
// need exist at a time while writing.
struct Picture {
    std::string path; // below the output folder
    std::function<Canvas()> draw;
};

// Labels that wrap around a round ware are 256 wide: the player sees the middle half, so the
// design sits between x = 64 and 192.
std::vector<Picture> Pictures()
{
    // The drawing functions run after Pictures() has returned, so they must capture this by copy;
    // a reference would dangle.
    const Rgba white = Hex(0xFFFFFF);
    return {
        {"Textures/soda.png",
            [=] {
                Canvas c(256, 128, Hex(0xD7263D));
                // A wavy band centred on y = 92, swinging 10 pixels up and down. The sine makes
                // two whole periods over the 256 pixels, so the band meets itself where the
                // label's ends join; a new frequency has to keep the number of periods whole.
                c.Cover(white, [](float x, float y) {
                    return 9.0f - std::abs(y - 92.0f - 10.0f * std::sin(x / 256.0f * 4.0f * Pi));
                });
                c.Text("COLA", 128, 50, 6.5f, white);
                c.Rect(0, 0, 256, 8, Hex(0xA51C2E));
                c.Rect(0, 120, 256, 128, Hex(0xA51C2E));
                return c;
            }},
        {"Textures/water.png",
            [=] {
                Canvas c(256, 64, Hex(0x2F7FD1));
                for (int k = 0; k < 3; ++k) {
                    const float base = 40.0f + 8.0f * static_cast<float>(k);
                    // Four whole periods across the width, so these lines also join at the ends.
                    // Adding k radians shifts each line against the one above without disturbing
                    // that join.
                    c.Cover(Hex(0x9CD3FF), [=](float x, float y) {
                        return 1.6f
                            - std::abs(
                                y - base - 3.0f * std::sin(x / 256.0f * 8.0f * Pi + static_cast<float>(k)));
                    });
                }
                c.Text("AQUA", 128, 22, 3.6f, white);
                return c;
            }},
        {"Textures/milk.png",
            [=] {
                Canvas c(128, 128, white);
                c.Rect(0, 0, 128, 30, Hex(0x2E6FD1));
                // The white disc on top leaves a blue ring 6 pixels wide, with room inside for the
                // drop.
                c.Circle(64, 84, 28, Hex(0x2E6FD1));
                c.Circle(64, 84, 22, white);
                c.Cover(Hex(0x2E6FD1), [](float x, float y) {
                    // A drop: a circle with a point on top.
                    const float d = std::hypot(x - 64.0f, y - 90.0f) - 11.0f;
                    // A wedge that starts as a point at y = 66 and widens downwards. At y = 90 its
                    // half-width is 24 * 0.45 = 10.8, nearly the circle's radius of 11, so the two
                    // outlines run into each other. From there down the circle alone counts.
                    const float tip = (y - 66.0f) * 0.45f - std::abs(x - 64.0f);
                    return std::max(-d, y < 90.0f ? tip : -d) + 0.5f;
                });
                c.Text("MILK", 64, 15, 3.4f, white);
                return c;
            }},
        {"Textures/cereal.png",
            [=] {
                Canvas c(128, 128, Hex(0xF6B619));
                c.Rect(0, 0, 128, 34, Hex(0xE0492C));
                c.Text("CORN", 64, 17, 3.6f, white);
                c.Circle(64, 84, 30, white);
                c.Cover(Hex(0x3469B8), [](float x, float y) {
                    // The smaller value is the overlap of two shapes: a disc of radius 30 around
                    // (64, 80) and everything below y = 84, which leaves the lower part of the
                    // disc with a flat top.
                    return std::min(30.0f - std::hypot(x - 64.0f, y - 80.0f), y - 84.0f) + 0.5f;
                });
                Noise flakes(7);
                for (int i = 0; i < 14; ++i) {
                    // Half a turn only, so the sine is not negative and the flakes' centres stay
                    // at or above y = 80, up to 10 pixels higher and 24 to either side. They are
                    // drawn last to lie over the blue shape.
                    const float a = flakes.Next() * Pi;
                    const float r = flakes.Next() * 20.0f;
                    c.Circle(
                        64.0f + std::cos(a) * r * 1.2f, 80.0f - std::sin(a) * r * 0.5f, 4.5f, Hex(0xF2C14E));
                }
                return c;
            }},
        {"Textures/honey.png",
            [=] {
                Canvas c(256, 96, Hex(0xFFF1C9));
                for (int row = 0; row < 4; ++row) {
                    for (int col = 0; col < 18; ++col) {
                        // Odd rows move by 7.5, half the spacing of 15, for a honeycomb stagger.
                        // The last column lies at or beyond the right edge, which cuts it.
                        const float x
                            = 8.0f + static_cast<float>(col) * 15.0f + static_cast<float>(row % 2) * 7.5f;
                        const float y = 60.0f + static_cast<float>(row) * 9.0f;
                        c.Ring(x, y, 5.0f, 1.6f, Hex(0xE8A317));
                    }
                }
                // Painted over the rings as a plate for the name, which runs from x = 70 to 186
                // and so keeps 10 pixels free on either side.
                c.Rect(60, 10, 196, 50, Hex(0x7A3E12));
                c.Text("HONEY", 128, 30, 4.0f, Hex(0xFFD75E));
                return c;
            }},
        {"Textures/wine.png",
            [=] {
                Canvas c(256, 96, Hex(0xF3E6C4));
                c.Rect(0, 0, 256, 6, Hex(0x7D1530));
                c.Rect(0, 90, 256, 96, Hex(0x7D1530));
                c.Text("VINO", 128, 36, 4.6f, Hex(0x3B2A1A));
                c.Ring(128, 70, 12, 2.5f, Hex(0xB08D2E));
                c.Circle(128, 70, 5, Hex(0xB08D2E));
                return c;
            }},
        {"Textures/tuna.png",
            [=] {
                Canvas c(256, 64, Hex(0x1E6FD9));
                c.Rect(0, 0, 256, 6, white);
                c.Rect(0, 58, 256, 64, white);
                c.Cover(white, [](float x, float y) {
                    // Positive inside an ellipse with half-axes 22 and 10. The value is a fraction
                    // of the ellipse and not pixels, so it is multiplied by 12 below to give the
                    // outline a narrow soft edge.
                    const float body = 1.0f - std::hypot((x - 96.0f) / 22.0f, (y - 32.0f) / 10.0f);
                    // The tail begins at x = 114, inside the body, which ends at 118, so no gap
                    // opens between them. It is cut at x = 130, just short of the lettering, which
                    // starts near 133.
                    const float tail
                        = std::min(x - 114.0f, 10.0f - std::abs(y - 32.0f) - (x - 114.0f) * 0.2f);
                    return std::max(body * 12.0f, std::min(tail, 130.0f - x)) + 0.5f;
                });
                c.Text("TUNA", 170, 32, 3.2f, white);
                return c;
            }},
        {"Textures/mug.png",
            [=] {
                Canvas c(256, 64, Hex(0x5A3825));
                c.Text("CAFE", 128, 32, 4.0f, Hex(0xF5E6D3));
                c.Rect(0, 0, 256, 4, Hex(0xF5E6D3));
                c.Rect(0, 60, 256, 64, Hex(0xF5E6D3));
                return c;
            }},
        {"Textures/gift.png",
            [=] {
                Canvas c(128, 128, Hex(0xC2185B));
                for (int y = 0; y < 8; ++y) {
                    for (int x = 0; x < 8; ++x) {
                        // Odd rows move by 8, half the spacing, so the dots are staggered.
                        c.Circle(8.0f + 16.0f * static_cast<float>(x) + static_cast<float>(y % 2) * 8.0f,
                            8.0f + 16.0f * static_cast<float>(y), 3.0f, Hex(0xF8BBD0));
                    }
                }
                return c;
            }},
        {"Textures/candy.png",
            [=] {
                Canvas c(128, 64, Hex(0xFF7A1A));
                c.Cover(white, [](float x, float y) {
                    // Diagonal stripes, 12 wide in every 32 counted along x. Both sides of the
                    // picture are multiples of 32, so the stripes continue unbroken when it
                    // repeats; keep that if the period or the size changes.
                    const float t = std::fmod(x + y + 256.0f, 32.0f);
                    return std::min(t, 12.0f - t) + 0.5f;
                });
                return c;
            }},
        {"Textures/cupcake.png",
            [=] {
                Canvas c(256, 64, Hex(0x2F80ED));
                c.Cover(white, [](float x, float) {
                    // Pixel centres fall on halves, so t = 0.5 to 5.5 is fully white and 6.5
                    // onwards is bare: six white columns, then ten blue. The period of 16 divides
                    // the width of 256, so the stripes also join around the ware.
                    const float t = std::fmod(x, 16.0f);
                    return std::min(t, 6.0f - t) + 0.5f;
                });
                return c;
            }},
        {"Textures/swirl.png",
            [=] {
                Canvas c(128, 128, Hex(0xFFD23F));
                c.Cover(Hex(0xE63946), [](float x, float y) {
                    const float dx = x - 64.0f;
                    const float dy = y - 64.0f;
                    const float r = std::hypot(dx, dy);
                    // Angle in turns plus one more turn for each 28 pixels outwards, which bends
                    // straight sectors into a spiral. Where atan2 jumps from half a turn to minus
                    // half, the value changes by exactly 1, and taking the fraction below hides
                    // the jump.
                    const float turn = std::atan2(dy, dx) / (2.0f * Pi) + r / 28.0f;
                    const float t = turn - std::floor(turn);
                    // The first half of each turn is red. The factor 24 sharpens the edge: t = 0.1
                    // gives 2.9, full cover, and t = 0.6 gives -1.9, none.
                    return (std::min(t, 0.5f - t)) * 24.0f + 0.5f;
                });
                return c;
            }},
        {"Textures/crust.png",
            [=] {
                Canvas c(128, 128, Hex(0xE4B77A));
                c.Speckle(11, 260, 2.2f, Hex(0xB97A3A, 0.55f));
                // A different seed from the layer before, or the light specks would start from the
                // same positions as the dark ones.
                c.Speckle(12, 120, 1.4f, Hex(0xFFF0D0, 0.6f));
                return c;
            }},
        {"Textures/skin.png",
            [=] {
                Canvas c(128, 64, Hex(0xFFFFFF));
                c.Speckle(21, 420, 1.1f, Hex(0xD9D9D9, 0.7f));
                // On a white ground these show only where they cover grey specks from the line
                // above, so they must come second.
                c.Speckle(22, 160, 1.6f, Hex(0xFFFFFF, 0.9f));
                return c;
            }},
        {"Textures/cheese.png",
            [=] {
                Canvas c(128, 128, Hex(0xFFFFFF));
                Noise holes(31);
                for (int i = 0; i < 16; ++i) {
                    const float x = holes.Next() * 128.0f;
                    const float y = holes.Next() * 128.0f;
                    const float r = 4.0f + holes.Next() * 7.0f;
                    c.Circle(x, y, r, Hex(0xE3B341));
                    // The darker disc is smaller and moved one pixel right and down, which leaves
                    // a thicker light rim at the upper left of each hole.
                    c.Circle(x + 1.0f, y + 1.0f, r * 0.7f, Hex(0xC99420));
                }
                return c;
            }},
        {"Textures/waffle.png",
            [=] {
                Canvas c(128, 64, Hex(0xE0A96D));
                c.Cover(Hex(0xA8682F), [](float x, float y) {
                    // Two sets of slanted lines, 16 apart along x, cross to form diamonds. x - 2y
                    // falls to -126.5 on this canvas and fmod keeps the sign of its input, so 512,
                    // a multiple of 16, lifts it above zero without moving the lines.
                    const float a = std::fmod(x + y * 2.0f + 512.0f, 16.0f);
                    const float b = std::fmod(x - y * 2.0f + 512.0f, 16.0f);
                    return std::max(1.4f - std::min(a, 16.0f - a), 1.4f - std::min(b, 16.0f - b));
                });
                return c;
            }},
        {"Effects/burst.png",
            [=] {
                Canvas c(128, 128, Hex(0xFFFFFF, 0.0f));
                // Twelve tapering rays around a soft round glow.
                c.Cover(Hex(0xFFE27A), [](float x, float y) {
                    const float dx = x - 64.0f;
                    const float dy = y - 64.0f;
                    const float r = std::hypot(dx, dy);
                    // Scales a full turn to 12 units, so each whole number is the axis of a ray
                    // and the distance to the nearest one runs from 0 to 0.5.
                    const float angle = std::atan2(dy, dx) * 6.0f / Pi;
                    const float ray = std::abs(angle - std::round(angle));
                    // Rays fill the whole circle at the centre and narrow to nothing at radius 62.
                    // Halfway, at 31, the width is 0.25: a pixel 0.1 from the axis is fully
                    // covered, one at 0.2 gets 0.6 and one at 0.3 none.
                    const float width = 0.5f * (1.0f - r / 62.0f);
                    return (width - ray) * 12.0f * (r < 62.0f ? 1.0f : 0.0f);
                });
                // Laid over the rays, fading evenly from the centre: half strength at radius 15,
                // gone at 30.
                c.Cover(Hex(0xFFFFFF), [](float x, float y) {
                    const float r = std::hypot(x - 64.0f, y - 64.0f);
                    return 1.0f - r / 30.0f;
                });
                c.Ring(64, 64, 40, 3.0f, Hex(0xFFFFFF, 0.8f));
                return c;
            }},
        {"Effects/burst2.png",
            [=] {
                Canvas c(128, 128, Hex(0xFFFFFF, 0.0f));
                // Eight rounded petals of light around a bright core, and a few small stars.
                c.Cover(Hex(0xFFF3B0), [](float x, float y) {
                    const float dx = x - 64.0f;
                    const float dy = y - 64.0f;
                    const float r = std::hypot(dx, dy);
                    // Swings between 0 and 1 eight times a turn, which moves the outline between
                    // radius 40 and 58. The factor 0.25 below spreads its edge over 4 pixels.
                    const float petal = 0.5f + 0.5f * std::cos(std::atan2(dy, dx) * 8.0f);
                    return (40.0f + 18.0f * petal - r) * 0.25f;
                });
                c.Cover(Hex(0xFFFFFF),
                    [](float x, float y) { return 1.2f - std::hypot(x - 64.0f, y - 64.0f) / 26.0f; });
                Noise stars(41);
                for (int i = 0; i < 7; ++i) {
                    const float a = stars.Next() * 2.0f * Pi;
                    // Centres stay within radius 58, so a star of radius 3 does not reach the
                    // border 64 pixels from the middle.
                    const float r = 44.0f + stars.Next() * 14.0f;
                    c.Circle(64.0f + std::cos(a) * r, 64.0f + std::sin(a) * r, 3.0f, Hex(0xFFFFFF));
                }
                return c;
            }},
        {"Effects/spark.png",
            [=] {
                Canvas c(32, 32, Hex(0xFFFFFF, 0.0f));
                c.Cover(Hex(0xFFFFFF), [](float x, float y) {
                    const float dx = std::abs(x - 16.0f);
                    const float dy = std::abs(y - 16.0f);
                    return std::max(1.0f - std::hypot(dx, dy) / 7.0f,
                        (1.5f - std::min(dx, dy)) * (1.0f - std::max(dx, dy) / 15.0f));
                });
                return c;
            }},
    };
}

} // namespace

int main(int argc, char** argv)
{
    const std::vector<std::string> arguments(argv + 1, argv + argc);
    // Both forms need the exact number of arguments; anything extra ends in the usage message and
    // exit code 2.
    if (arguments.size() == 1 && arguments[0] == "--list") {
        for (const Picture& picture : Pictures()) {
            std::cout << picture.path << "\n";
        }
        return 0;
    }
    if (arguments.size() != 2 || arguments[0] != "--out") {
        std::cerr << "usage: tarvo-texgen --out DIR | --list\n";
        return 2;
    }
    const std::filesystem::path out = arguments[1];
    try {
        // Files are written one by one, so when one fails those before it stay on disk and those
        // after it are not made. The exit code is then 1.
        for (const Picture& picture : Pictures()) {
            const std::filesystem::path file = out / picture.path;
            // The paths hold a subfolder, so it is created along with the output folder; folders
            // that already exist are no error.
            std::filesystem::create_directories(file.parent_path());
            platform::PngWriter::Write(file, picture.draw().Image());
        }
    } catch (const std::exception& error) {
        std::cerr << "tarvo-texgen: " << error.what() << "\n";
        return 1;
    }
    return 0;
}
