/*
 * Checks how SDL events turn into the engine's input events: which become pointer, key or text
 * events, which are dropped, and where on the display a pointer lands. Small builders make zeroed
 * SDL events with just the fields a test needs, and Translate answers with an event, or with
 * nothing when the input is to be ignored. The translator remembers its layout and whether a
 * pointer is held, so the order of calls within a test matters. The last test carries the results
 * on through the engine's input queue to a button and counts its clicks.
 */
#include "platform/desktop/DesktopInput.h"

#include "platform/engine/Engine.h"
#include "platform/engine/ui/UiButton.h"
#include "platform/engine/ui/UiCanvas.h"
#include "platform/engine/ui/UiImage.h"
#include "platform/engine/ui/UiRect.h"
#include "platform/engine/ui/UiScaler.h"
#include "platform/engine/ui/UiSystem.h"

#include <SDL2/SDL.h>
#include <gtest/gtest.h>

#include <cstring>

namespace platform {
namespace {

// The default `which` of 0 stands for an ordinary mouse; SDL_TOUCH_MOUSEID imitates the mouse
// events SDL makes up from touches.
SDL_Event MouseButton(Uint32 type, int x, int y, Uint8 button = SDL_BUTTON_LEFT, Uint32 which = 0)
{
    SDL_Event event{};
    event.type = type;
    event.button.x = x;
    event.button.y = y;
    event.button.button = button;
    event.button.which = which;
    return event;
}

SDL_Event MouseMotion(int x, int y, Uint32 which = 0)
{
    SDL_Event event{};
    event.type = SDL_MOUSEMOTION;
    event.motion.x = x;
    event.motion.y = y;
    event.motion.which = which;
    return event;
}

// Unlike the mouse, a finger's x and y are fractions of the window from 0 to 1, not coordinates in
// points.
SDL_Event Finger(Uint32 type, SDL_FingerID finger, float x, float y)
{
    SDL_Event event{};
    event.type = type;
    event.tfinger.fingerId = finger;
    event.tfinger.x = x;
    event.tfinger.y = y;
    return event;
}

SDL_Event KeyPress(SDL_Keycode key, Uint8 repeat = 0)
{
    SDL_Event event{};
    event.type = SDL_KEYDOWN;
    event.key.keysym.sym = key;
    // Not zero when the system repeats a key that is being held down.
    event.key.repeat = repeat;
    return event;
}

SDL_Event Typed(const char* text)
{
    SDL_Event event{};
    event.type = SDL_TEXTINPUT;
    // The text is a fixed array inside the event. Copying at most one byte less than its size
    // keeps the last zero byte from the cleared event as the terminator, so longer text is cut
    // short.
    std::strncpy(event.text.text, text, sizeof(event.text.text) - 1);
    return event;
}

TEST(DesktopInput, MouseMapsToTheDisplayAtSeveralWindowSizes)
{
    struct Case {
        glm::ivec2 window, drawable;
        glm::ivec2 mouse;
        glm::vec2 expected;
    };
    // In the third case the mouse is scaled by 720 / 360 = 2, so 180, 320 becomes 360, 640. In the
    // last, the full height is used and y stays 450, while x loses the 462 pixels of the left bar:
    // 800 - 462 = 338.
    const Case cases[] = {
        {{720, 1280}, {720, 1280}, {360, 640}, {360, 640}}, {{540, 960}, {540, 960}, {270, 480}, {270, 480}},
        {{360, 640}, {720, 1280}, {180, 320}, {360, 640}}, // two pixels a point
        {{1600, 900}, {1600, 900}, {800, 450}, {338, 450}}, // bars at the sides
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.window.x << "x" << c.window.y);
        DesktopInput input;
        input.SetLayout(ViewportLayout::Fit(c.window, c.drawable));
        const auto down = input.Translate(MouseButton(SDL_MOUSEBUTTONDOWN, c.mouse.x, c.mouse.y));
        ASSERT_TRUE(down);
        EXPECT_EQ(down->kind, InputEvent::Kind::PointerDown);
        EXPECT_FLOAT_EQ(down->position.x, c.expected.x);
        EXPECT_FLOAT_EQ(down->position.y, c.expected.y);
        // Held from the press until its own release; the second check below sees it let go.
        EXPECT_TRUE(input.PointerHeld());
        const auto up = input.Translate(MouseButton(SDL_MOUSEBUTTONUP, c.mouse.x, c.mouse.y));
        ASSERT_TRUE(up);
        EXPECT_EQ(up->kind, InputEvent::Kind::PointerUp);
        EXPECT_FALSE(input.PointerHeld());
    }
}

TEST(DesktopInput, OnlyTheLeftButtonAndRealMouseEventsArePointers)
{
    DesktopInput input;
    EXPECT_FALSE(input.Translate(MouseButton(SDL_MOUSEBUTTONDOWN, 10, 10, SDL_BUTTON_RIGHT)));
    // SDL can report one touch both as a finger and as a made-up mouse event. Letting the second
    // through would count the same touch twice.
    EXPECT_FALSE(
        input.Translate(MouseButton(SDL_MOUSEBUTTONDOWN, 10, 10, SDL_BUTTON_LEFT, SDL_TOUCH_MOUSEID)));
    EXPECT_FALSE(input.Translate(MouseMotion(10, 10, SDL_TOUCH_MOUSEID)));
    // A release with no press before it (the press happened outside the window) is not a tap.
    EXPECT_FALSE(input.Translate(MouseButton(SDL_MOUSEBUTTONUP, 10, 10)));
    // A move needs no button held. No layout was set, and the window coordinates come out
    // unchanged.
    const auto move = input.Translate(MouseMotion(30, 40));
    ASSERT_TRUE(move);
    EXPECT_EQ(move->kind, InputEvent::Kind::PointerMove);
    EXPECT_EQ(move->position, glm::vec2(30, 40));
}

TEST(DesktopInput, TheFirstFingerIsThePointerAndOthersAreIgnored)
{
    DesktopInput input;
    input.SetLayout(ViewportLayout::Fit({360, 640}, {720, 1280}));
    const auto down = input.Translate(Finger(SDL_FINGERDOWN, 7, 0.5f, 0.25f));
    ASSERT_TRUE(down);
    EXPECT_EQ(down->kind, InputEvent::Kind::PointerDown);
    // The fractions are taken of the drawable, not of the window in points: 0.5 x 720 = 360 and
    // 0.25 x 1280 = 320.
    EXPECT_EQ(down->position, glm::vec2(360, 320));
    // Finger 7 holds the pointer, so everything finger 8 does is dropped. Its release matters
    // most: taken for finger 7's, it would end the hold and the move further down would be lost.
    EXPECT_FALSE(input.Translate(Finger(SDL_FINGERDOWN, 8, 0.1f, 0.1f)));
    EXPECT_FALSE(input.Translate(Finger(SDL_FINGERMOTION, 8, 0.2f, 0.2f)));
    EXPECT_FALSE(input.Translate(Finger(SDL_FINGERUP, 8, 0.2f, 0.2f)));
    // The mouse stays out of it while the finger is down.
    EXPECT_FALSE(input.Translate(MouseButton(SDL_MOUSEBUTTONDOWN, 1, 1)));
    const auto move = input.Translate(Finger(SDL_FINGERMOTION, 7, 0.5f, 0.5f));
    ASSERT_TRUE(move);
    EXPECT_EQ(move->position, glm::vec2(360, 640));
    const auto up = input.Translate(Finger(SDL_FINGERUP, 7, 0.5f, 0.5f));
    ASSERT_TRUE(up);
    EXPECT_EQ(up->kind, InputEvent::Kind::PointerUp);
    EXPECT_FALSE(input.PointerHeld());
    // Once it is up, another finger can take over.
    EXPECT_TRUE(input.Translate(Finger(SDL_FINGERDOWN, 8, 0.1f, 0.1f)));
}

TEST(DesktopInput, KeysAndText)
{
    DesktopInput input;
    struct Case {
        SDL_Keycode key;
        std::optional<Key> expected;
    };
    // Keypad Enter and the Back key share the keys of Return and Escape. A letter or the space bar
    // gives no key event; typed characters arrive as text events instead.
    const Case cases[]
        = {{SDLK_RETURN, Key::Return}, {SDLK_KP_ENTER, Key::Return}, {SDLK_ESCAPE, Key::Escape},
            {SDLK_AC_BACK, Key::Escape}, {SDLK_a, std::nullopt}, {SDLK_SPACE, std::nullopt}};
    for (const Case& c : cases) {
        const auto event = input.Translate(KeyPress(c.key));
        // Compares only whether there is a key on both sides. It stops the test on a mismatch, so
        // the expected key can be read below whenever an event came back.
        ASSERT_EQ(event.has_value(), c.expected.has_value()) << c.key;
        if (event) {
            EXPECT_EQ(event->kind, InputEvent::Kind::KeyDown);
            EXPECT_EQ(event->key, *c.expected);
        }
    }
    // Holding Return must not submit a form over and over.
    EXPECT_FALSE(input.Translate(KeyPress(SDLK_RETURN, 1)));

    // Two bytes of this are one accented letter in UTF-8; the text must come through byte for
    // byte.
    const auto text = input.Translate(Typed("h\xC3\xA9"));
    ASSERT_TRUE(text);
    EXPECT_EQ(text->kind, InputEvent::Kind::Text);
    EXPECT_EQ(text->text, "h\xC3\xA9");
    EXPECT_FALSE(input.Translate(Typed("")));
}

// A click in window points on a high-density window reaches the button drawn under it, through
// the engine's input queue and the UI's tap routing.
TEST(DesktopInput, AClickReachesTheButtonUnderIt)
{
    Engine engine;
    UiSystem ui(engine);
    // One layout serves both sides: the display takes its size from it and the translator maps the
    // mouse with it, so a click and the button are measured in the same pixels.
    const ViewportLayout layout = ViewportLayout::Fit({360, 640}, {720, 1280});
    engine.GetDisplay().SetSize(layout.DisplaySize().x, layout.DisplaySize().y);

    Node& canvasNode = engine.CreateNode("Canvas");
    canvasNode.AddComponent<UiCanvas>();
    canvasNode.AddComponent<UiScaler>();
    Node& buttonNode = engine.CreateNode("Button", &canvasNode);
    UiRect& rect = UiRect::On(buttonNode);
    rect.SetAnchors({0.0f, 0.0f}, {0.5f, 0.25f}); // bottom-left quarter of the width, lowest quarter
    rect.SetOffsets({0, 0}, {0, 0});
    buttonNode.AddComponent<UiImage>();
    int clicks = 0;
    buttonNode.AddComponent<UiButton>().AddClickListener([&clicks] { ++clicks; });
    engine.Step(1.0 / 60);

    DesktopInput input;
    input.SetLayout(layout);
    const auto click = [&](int x, int y) {
        // Press and release are both queued before the single step, so a click that begins and
        // ends within one frame must count.
        for (const Uint32 type : {Uint32{SDL_MOUSEBUTTONDOWN}, Uint32{SDL_MOUSEBUTTONUP}}) {
            if (auto event = input.Translate(MouseButton(type, x, y))) {
                engine.GetInput().Push(std::move(*event));
            }
        }
        engine.Step(1.0 / 60);
    };
    // In pixels this is 180, 1200. The button covers x 0 to 360 and y 960 to 1280, counted from
    // the top, so it is hit.
    click(90, 600); // points: a quarter across, near the bottom
    EXPECT_EQ(clicks, 1);
    // 270 points is 540 pixels across, past the button's right edge at 360. The count is never
    // reset, so staying at 1 means nothing was added.
    click(270, 600); // right half: beside the button
    EXPECT_EQ(clicks, 1);
    // 400 points is 800 pixels down, above the button's top edge at 960.
    click(90, 400); // above it
    EXPECT_EQ(clicks, 1);
}

} // namespace
} // namespace platform
