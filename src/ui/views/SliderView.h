#pragma once

// The home screen's pages side by side, one page width apart, with the middle page in view; the
// tab buttons slide them sideways (0.35 s, in-quadratic) and move the tab marker 145 units per
// tab. A tap while the pages slide is ignored. The store page never slides into view: its tab
// opens the store panel instead. When the canvas width changes (a resized window) the pages are
// laid out again once they rest.

#include "platform/engine/Component.h"
#include "platform/engine/Ref.h"
#include "platform/engine/tweens/Tweens.h"

#include <cstdint>
#include <functional>
#include <vector>

namespace platform {
class UiRect;
} // namespace platform

namespace tarvo {

class SliderNode;

class SliderView final : public platform::Component {
public:
    enum class MovingState : std::int32_t { IDLE = 0, MOVING = 1 };

    static constexpr float SlideSeconds = 0.35f;
    static constexpr float TabWidth = 145.0f;

    std::vector<platform::Ref<SliderNode>> nodeList;
    std::int32_t midleNodeIndex = 0;
    std::int32_t currentNodeIndex = 0;
    float canvasWidth = 0.0f;
    platform::Ref<platform::UiRect> arrow;
    MovingState currentState = MovingState::IDLE;
    float witdhScreenSize = 0.0f;
    // The rectangle whose width is one page (the home canvas).
    platform::Ref<platform::UiRect> canvas;
    // Opens the store panel (the store catalog service), for the store page's tab.
    std::function<void()> openStore;
    // Which page is the store page (it opens the store instead of sliding).
    std::function<bool(const SliderNode&)> isStorePage;

    void InitView();
    void ShowMidleNode();
    void ShowNodeByIndex(std::int32_t index);
    // Slides to any page, the store page too (which the tabs never show): for previews.
    void SlideTo(std::int32_t index);
    void MoveNodeByDistance(std::int32_t nodeIndex, float moveDistance, std::int32_t lastNodeIndex);

private:
    void Tick(float dt) override;
    // Rests every page at its place around the current one and the marker under its tab.
    void Layout();
    void StopSlide();
    [[nodiscard]] float CanvasWidth() const;

    std::vector<platform::TweenHandle> slides;
};

} // namespace tarvo
