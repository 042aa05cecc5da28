/*
 * Keeps the pages of a horizontal slider in place and moves them together when a tab is chosen.
 * InitView measures the canvas, picks the middle page and lets Layout put the pages at rest;
 * ShowNodeByIndex either opens the store or passes on to SlideTo, which starts the page tweens
 * through MoveNodeByDistance. During a slide currentNodeIndex still names the page being left, and
 * currentState turns new slides away. InitView comes first, as it sets the page width and the
 * resting page.
 */
#include "ui/views/SliderView.h"

#include "platform/Log.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Guarded.h"
#include "platform/engine/ui/UiRect.h"
#include "ui/views/BaseView.h"
#include "ui/views/SliderNode.h"

#include <cmath>

namespace tarvo {

namespace {

// Sets the x of one corner's offset and keeps its y. Giving both corners the same x shifts a page
// without changing its width.
void SetX(platform::UiRect& rect, bool lower, float x)
{
    if (lower) {
        rect.SetLowerOffset({x, rect.LowerOffset().y});
    } else {
        rect.SetUpperOffset({x, rect.UpperOffset().y});
    }
}

} // namespace

float SliderView::CanvasWidth() const
{
    return canvas ? canvas->Size().x : 0.0f;
}

void SliderView::StopSlide()
{
    // Killed tweens do not run their completion, so the state is reset here; currentNodeIndex
    // stays at the page being left.
    for (platform::TweenHandle& slide : slides) {
        slide.Kill(false);
    }
    slides.clear();
    currentState = MovingState::IDLE;
}

void SliderView::Layout()
{
    for (std::size_t i = 0; i < nodeList.size(); ++i) {
        SliderNode* page = nodeList[i].Get();
        platform::UiRect* rect = page != nullptr ? page->NodeTransform() : nullptr;
        if (rect == nullptr) {
            continue;
        }
        // The index is made signed before the subtraction, since pages left of the current one
        // need a negative offset. With a width of 720 and current page 1, pages 0, 1 and 2 rest at
        // -720, 0 and 720.
        const float x = witdhScreenSize * static_cast<float>(static_cast<std::int32_t>(i) - currentNodeIndex);
        SetX(*rect, true, x);
        SetX(*rect, false, x);
    }
    if (arrow) {
        arrow->GetTransform().SetLocalPosition(
            {TabWidth * static_cast<float>(currentNodeIndex - midleNodeIndex), 0.0f, 0.0f});
    }
}

void SliderView::InitView()
{
    // A new layout stops a slide under way; the pages rest around the page they were heading from.
    StopSlide();
    witdhScreenSize = CanvasWidth();
    // Five pages give 2, four give 1, and an empty list gives (0 - 1) / 2 = 0, which the bounds
    // check in ShowMidleNode then turns away.
    midleNodeIndex = (static_cast<std::int32_t>(nodeList.size()) - 1) / 2;
    // The pages rest around the middle one, so that is the current page until a tab moves them.
    currentNodeIndex = midleNodeIndex;
    for (const platform::Ref<SliderNode>& page : nodeList) {
        if (SliderNode* slot = page.Get()) {
            slot->InitView();
            slot->ShowView();
        }
    }
    Layout();
    currentState = MovingState::IDLE;
}

void SliderView::ShowMidleNode()
{
    currentNodeIndex = midleNodeIndex;
    Layout();
    if (midleNodeIndex >= 0 && static_cast<std::size_t>(midleNodeIndex) < nodeList.size()) {
        if (SliderNode* page = nodeList[static_cast<std::size_t>(midleNodeIndex)].Get()) {
            page->ShowView();
        }
    }
}

void SliderView::ShowNodeByIndex(std::int32_t index)
{
    if (index < 0 || static_cast<std::size_t>(index) >= nodeList.size()) {
        return;
    }
    const SliderNode* target = nodeList[static_cast<std::size_t>(index)].Get();
    // The store tab returns before SlideTo, so neither the pages nor the marker move. A null page,
    // or an unset isStorePage, goes on to an ordinary slide.
    if (target != nullptr && isStorePage && isStorePage(*target)) {
        if (openStore) {
            platform::Guarded("Store opening failed", [this] { openStore(); });
        }
        return;
    }
    SlideTo(index);
}

void SliderView::SlideTo(std::int32_t index)
{
    if (index < 0 || static_cast<std::size_t>(index) >= nodeList.size()) {
        return;
    }
    if (currentState == MovingState::MOVING) {
        return;
    }
    platform::Log::Info("Show Node {}", index);
    BaseView::PlayButtonSound();
    if (index != currentNodeIndex) {
        currentState = MovingState::MOVING;
        // The pages share one distance. Going from page 1 to page 2 at width 720 it is -720, so
        // page 2 travels from 720 to 0.
        const float distance = witdhScreenSize * static_cast<float>(currentNodeIndex - index);
        for (std::size_t i = 0; i < nodeList.size(); ++i) {
            MoveNodeByDistance(static_cast<std::int32_t>(i), distance, index);
        }
    }
    if (arrow) {
        slides.push_back(GetEngine()
                             .GetTweens()
                             .LocalMoveX(arrow->GetNode(),
                                 TabWidth * static_cast<float>(index - currentNodeIndex), SlideSeconds)
                             .SetEase(platform::Ease::InQuad));
    }
}

void SliderView::MoveNodeByDistance(std::int32_t nodeIndex, float moveDistance, std::int32_t lastNodeIndex)
{
    if (nodeIndex < 0 || static_cast<std::size_t>(nodeIndex) >= nodeList.size()) {
        return;
    }
    SliderNode* page = nodeList[static_cast<std::size_t>(nodeIndex)].Get();
    platform::UiRect* rect = page != nullptr ? page->NodeTransform() : nullptr;
    // Only the last page in the list reports arrival, so the slide is closed once and not per
    // page.
    const bool last = static_cast<std::size_t>(nodeIndex) + 1 == nodeList.size();
    const platform::Ref<SliderView> self(this);
    auto arrived = [self, last, lastNodeIndex] {
        if (self && last) {
            self->currentState = MovingState::IDLE;
            self->currentNodeIndex = lastNodeIndex;
            self->slides.clear();
        }
    };
    // Without a rectangle there is no tween to report arrival, so the last page does it directly;
    // otherwise the state would stay MOVING and later taps would be ignored.
    if (rect == nullptr) {
        if (last) {
            arrived();
        }
        return;
    }
    const float rest = witdhScreenSize * static_cast<float>(nodeIndex - currentNodeIndex);
    const platform::Ref<platform::UiRect> target(rect);
    for (const bool lower : {true, false}) {
        platform::TweenHandle slide = GetEngine()
                                          .GetTweens()
                                          .Float(
                                              rest, rest + moveDistance, SlideSeconds,
                                              [target, lower](float x) {
                                                  if (target) {
                                                      SetX(*target.Get(), lower, x);
                                                  }
                                              },
                                              platform::TweenTarget::Of(*rect))
                                          .SetEase(platform::Ease::InQuad);
        if (!lower) {
            slide.OnComplete(arrived);
        }
        slides.push_back(slide);
    }
}

void SliderView::Tick(float /*dt*/)
{
    if (currentState != MovingState::IDLE || !canvas) {
        return;
    }
    const float width = CanvasWidth();
    // A canvas with no width yet is ignored, and a difference of up to half a unit does not cause
    // a new layout.
    if (width > 0.0f && std::abs(width - witdhScreenSize) > 0.5f) {
        witdhScreenSize = width;
        Layout();
    }
}

} // namespace tarvo
