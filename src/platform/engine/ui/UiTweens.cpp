/*
 * Animates opacity, alpha, colour and pivot position by running a 0 to 1 float tween and mapping
 * its progress onto the component's value. Each public method passes a reader, a writer and an end
 * value to one shared template, which starts the tween and returns its handle. The callbacks hold
 * plain pointers, so they depend on the tween target to stop the steps once the component is gone.
 */
#include "platform/engine/ui/UiTweens.h"

#include "platform/engine/ui/OpacityGroup.h"
#include "platform/engine/ui/UiGraphic.h"
#include "platform/engine/ui/UiRect.h"

#include <memory>
#include <optional>
#include <utility>

namespace platform {

namespace {

// Tweens::Float hands over only the eased value; the start is read on the first step, which is
// the moment the tween begins (after any delay).
// The target is moved on into the tween; clang-tidy 14 does not see moves inside templates.
template <class Value, class Read, class Write>
TweenHandle Between(Tweens& tweens, TweenTarget target, // NOLINT(performance-unnecessary-value-param)
    Value to, float duration, Read read, Write write)
{
    // Shared storage lets copies of the step callback agree on one start value, and lets the
    // lambda fill it although its captures are const.
    auto start = std::make_shared<std::optional<Value>>();
    return tweens.Float(
        0.0f, 1.0f, duration,
        [start, to, read, write](float t) {
            if (!start->has_value()) {
                *start = read();
            }
            // From 0.2 to 1.0, t = 0.5 writes 0.6; a t above 1 goes past the end value.
            write(**start + (to - **start) * t);
        },
        std::move(target));
}

} // namespace

TweenHandle UiTweens::Fade(Tweens& tweens, OpacityGroup& group, float opacity, float duration)
{
    OpacityGroup* target = &group;
    return Between(
        tweens, TweenTarget::Of(group), opacity, duration, [target] { return target->Opacity(); },
        [target](float value) { target->SetOpacity(value); });
}

TweenHandle UiTweens::Fade(Tweens& tweens, UiGraphic& graphic, float alpha, float duration)
{
    UiGraphic* target = &graphic;
    return Between(
        tweens, TweenTarget::Of(graphic), alpha, duration, [target] { return target->GetColor().a; },
        [target](float value) {
            // The colour is read afresh at each step, so changes made to red, green and blue
            // during the fade survive.
            Color color = target->GetColor();
            color.a = value;
            target->SetColor(color);
        });
}

TweenHandle UiTweens::ColorTo(Tweens& tweens, UiGraphic& graphic, Color targetColor, float duration)
{
    UiGraphic* target = &graphic;
    const glm::vec4 to{targetColor.r, targetColor.g, targetColor.b, targetColor.a};
    return Between(
        tweens, TweenTarget::Of(graphic), to, duration,
        [target] {
            const Color color = target->GetColor();
            return glm::vec4(color.r, color.g, color.b, color.a);
        },
        [target](glm::vec4 value) {
            // All four channels are written, so this and an alpha fade running on the same graphic
            // overwrite each other's alpha.
            target->SetColor({value.r, value.g, value.b, value.a});
        });
}

TweenHandle UiTweens::MoveTo(Tweens& tweens, UiRect& rect, glm::vec2 targetPosition, float duration)
{
    UiRect* target = &rect;
    return Between(
        tweens, TweenTarget::Of(rect), targetPosition, duration, [target] { return target->PivotPosition(); },
        [target](glm::vec2 value) { target->SetPivotPosition(value); });
}

} // namespace platform
