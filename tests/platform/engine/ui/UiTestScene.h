#pragma once

// A headless engine with the UI installed, and builders for the plain elements the game makes in
// code (canvases, rectangles, panels, buttons), so each test reads as the screen it sets up.

#include "platform/engine/Engine.h"
#include "platform/engine/input/InputSimulator.h"
#include "platform/engine/ui/OpacityGroup.h"
#include "platform/engine/ui/UiButton.h"
#include "platform/engine/ui/UiCanvas.h"
#include "platform/engine/ui/UiImage.h"
#include "platform/engine/ui/UiLabel.h"
#include "platform/engine/ui/UiRect.h"
#include "platform/engine/ui/UiScaler.h"
#include "platform/engine/ui/UiSystem.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace platform::testing {

class UiScene : public ::testing::Test {
protected:
    static constexpr double frame = 1.0 / 60.0;

    // Before the engine, so it outlives the nodes whose listeners write to it.
    std::vector<std::string> clicks;
    Engine engine;
    UiSystem ui{engine};
    InputSimulator input{engine.GetInput()};

    void SetScreen(int width, int height) { engine.GetDisplay().SetSize(width, height); }

    // A root canvas that scales from the 720 x 1280 reference.
    UiCanvas& Canvas(const std::string& name, int sortingOrder = 0)
    {
        Node& node = engine.CreateNode(name);
        auto& canvas = node.AddComponent<UiCanvas>();
        canvas.SetSortingOrder(sortingOrder);
        node.AddComponent<UiScaler>();
        return canvas;
    }

    UiRect& Rect(const std::string& name, Node& parent, glm::vec2 lowerAnchor = {0, 0},
        glm::vec2 upperAnchor = {1, 1}, glm::vec2 lowerOffset = {0, 0}, glm::vec2 upperOffset = {0, 0})
    {
        Node& node = engine.CreateNode(name, &parent);
        UiRect& rect = UiRect::On(node);
        rect.SetAnchors(lowerAnchor, upperAnchor);
        rect.SetOffsets(lowerOffset, upperOffset);
        return rect;
    }
    UiRect& Rect(const std::string& name, UiCanvas& parent, glm::vec2 lowerAnchor = {0, 0},
        glm::vec2 upperAnchor = {1, 1})
    {
        return Rect(name, parent.GetNode(), lowerAnchor, upperAnchor);
    }

    UiImage& Panel(const std::string& name, Node& parent, glm::vec2 lowerAnchor = {0, 0},
        glm::vec2 upperAnchor = {1, 1}, Color color = {1, 1, 1, 1})
    {
        UiRect& rect = Rect(name, parent, lowerAnchor, upperAnchor);
        auto& image = rect.GetNode().AddComponent<UiImage>();
        image.SetColor(color);
        return image;
    }

    // A button whose clicks are appended to `clicks` under its name.
    UiButton& Button(const std::string& name, Node& parent, glm::vec2 lowerAnchor, glm::vec2 upperAnchor)
    {
        UiImage& image = Panel(name, parent, lowerAnchor, upperAnchor, {0.2f, 0.55f, 0.87f, 1});
        auto& button = image.GetNode().AddComponent<UiButton>();
        button.AddClickListener([this, name] { clicks.push_back(name); });
        return button;
    }

    // Screen pixels at the centre of a rectangle.
    static glm::vec2 CenterOf(const UiRect& rect)
    {
        const ScreenRect area = rect.ScreenArea();
        return {area.x + area.width / 2, area.y + area.height / 2};
    }

    void Tap(glm::vec2 point)
    {
        input.PointerDown(point);
        input.PointerUp(point);
        engine.Step(frame);
    }
    void Step(int frames = 1)
    {
        for (int i = 0; i < frames; ++i) {
            engine.Step(frame);
        }
    }

    const std::vector<UiDrawCommand>& DrawList()
    {
        engine.Step(frame);
        return engine.LastFrame().ui;
    }
};

} // namespace platform::testing
