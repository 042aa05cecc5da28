#pragma once

// Tweens of UI values through the engine's tweening package: opacity-group fades (the views'
// fade in and out), graphic colour and alpha, and pivot positions (the slider's pages and tab
// marker). Each tween is keyed to the component it animates, so Tweens::Kill(&component) ends it,
// and ends silently once the component is gone. Start values are read when the tween begins.

#include "platform/engine/render/RenderTypes.h"
#include "platform/engine/tweens/Tweens.h"

#include <glm/vec2.hpp>

namespace platform {

class OpacityGroup;
class UiGraphic;
class UiRect;

class UiTweens {
public:
    static TweenHandle Fade(Tweens& tweens, OpacityGroup& group, float opacity, float duration);
    static TweenHandle Fade(Tweens& tweens, UiGraphic& graphic, float alpha, float duration);
    static TweenHandle ColorTo(Tweens& tweens, UiGraphic& graphic, Color target, float duration);
    static TweenHandle MoveTo(Tweens& tweens, UiRect& rect, glm::vec2 target, float duration);
};

} // namespace platform
