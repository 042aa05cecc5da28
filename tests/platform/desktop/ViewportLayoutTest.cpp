#include "platform/desktop/ViewportLayout.h"

#include <gtest/gtest.h>

namespace platform {
namespace {

TEST(ViewportLayout, WindowPointsMapToDisplayPixelsAtSeveralWindowSizes)
{
    struct Case {
        glm::ivec2 window, drawable;
        glm::vec2 point, expected;
        glm::ivec2 displaySize;
    };
    const Case cases[] = {
        // The design size: one point is one pixel.
        {{720, 1280}, {720, 1280}, {360, 640}, {360, 640}, {720, 1280}},
        // Shrunk to fit a small desktop: the display follows the window.
        {{540, 960}, {540, 960}, {540, 960}, {540, 960}, {540, 960}},
        // A high-density screen: two pixels a point.
        {{360, 640}, {720, 1280}, {100, 200}, {200, 400}, {720, 1280}},
        // Narrower than the game's shape: still all picture, taller than wide.
        {{400, 1280}, {400, 1280}, {399, 0}, {399, 0}, {400, 1280}},
        // Wider than 3:4: bars left and right, points shift by the bar's width.
        {{1600, 900}, {1600, 900}, {800, 450}, {338, 450}, {675, 900}},
        {{1600, 900}, {1600, 900}, {462, 0}, {0, 0}, {675, 900}},
        {{1600, 900}, {1600, 900}, {100, 0}, {-362, 0}, {675, 900}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "window " << c.window.x << "x" << c.window.y);
        const ViewportLayout layout = ViewportLayout::Fit(c.window, c.drawable);
        EXPECT_EQ(layout.DisplaySize(), c.displaySize);
        const glm::vec2 mapped = layout.WindowToDisplay(c.point);
        EXPECT_FLOAT_EQ(mapped.x, c.expected.x);
        EXPECT_FLOAT_EQ(mapped.y, c.expected.y);
    }
}

TEST(ViewportLayout, BarsAreOutsideThePicture)
{
    const ViewportLayout layout = ViewportLayout::Fit({1600, 900}, {1600, 900});
    EXPECT_EQ(layout.Viewport(), (PixelBox{462, 0, 675, 900}));
    EXPECT_FALSE(layout.Contains(layout.WindowToDisplay({10, 450})));
    EXPECT_FALSE(layout.Contains(layout.WindowToDisplay({1590, 450})));
    EXPECT_TRUE(layout.Contains(layout.WindowToDisplay({800, 450})));
}

TEST(ViewportLayout, TouchPositionsAreNormalisedToTheWindow)
{
    const ViewportLayout tall = ViewportLayout::Fit({360, 640}, {720, 1280});
    EXPECT_EQ(tall.NormalizedToDisplay({0.5f, 0.25f}), glm::vec2(360, 320));
    const ViewportLayout wide = ViewportLayout::Fit({1600, 900}, {1600, 900});
    EXPECT_EQ(wide.NormalizedToDisplay({0.5f, 1.0f}), glm::vec2(338, 900));
}

TEST(ViewportLayout, DegenerateSizesStayUsable)
{
    const ViewportLayout layout = ViewportLayout::Fit({0, 0}, {0, -4});
    EXPECT_EQ(layout.DisplaySize(), glm::ivec2(1, 1));
    const glm::vec2 mapped = layout.WindowToDisplay({0, 0});
    EXPECT_FLOAT_EQ(mapped.x, 0.0f);
}

TEST(ViewportLayout, ClipRectanglesBecomeScissorBoxesFromTheBottom)
{
    const ViewportLayout layout = ViewportLayout::Fit({720, 1280}, {720, 1280});
    struct Case {
        ScreenRect clip;
        PixelBox expected;
    };
    const Case cases[] = {
        // Flipped to the bottom-left origin GL uses.
        {{10, 20, 100, 200}, {10, 1060, 100, 200}},
        // Fractional edges round outwards so nothing inside is cut.
        {{10.5f, 20.25f, 99.0f, 199.5f}, {10, 1060, 100, 200}},
        // Cut to the picture.
        {{-50, -50, 100, 100}, {0, 1230, 50, 50}},
        {{700, 1270, 100, 100}, {700, 0, 20, 10}},
        // Entirely outside, empty, negative, or not a number: nothing drawn.
        {{800, 0, 100, 100}, {720, 1280, 0, 0}},
        {{10, 10, 0, 50}, {0, 0, 0, 0}},
        {{10, 10, -5, 50}, {0, 0, 0, 0}},
        {{std::nanf(""), 10, 50, 50}, {0, 0, 0, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(
            testing::Message() << c.clip.x << "," << c.clip.y << " " << c.clip.width << "x" << c.clip.height);
        const PixelBox box = layout.ScissorFor(c.clip);
        EXPECT_EQ(box.width, c.expected.width);
        EXPECT_EQ(box.height, c.expected.height);
        if (c.expected.width > 0 && c.expected.height > 0) {
            EXPECT_EQ(box.x, c.expected.x);
            EXPECT_EQ(box.y, c.expected.y);
        }
    }
}

TEST(ViewportLayout, ScissorBoxesIncludeTheBarOffset)
{
    const ViewportLayout layout = ViewportLayout::Fit({1600, 900}, {1600, 900});
    EXPECT_EQ(layout.ScissorFor({0, 0, 675, 900}), (PixelBox{462, 0, 675, 900}));
    EXPECT_EQ(layout.GlViewport(), (PixelBox{462, 0, 675, 900}));
}

} // namespace
} // namespace platform
