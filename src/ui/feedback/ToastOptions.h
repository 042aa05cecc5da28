#pragma once

// How one toast looks and behaves. Every toast keeps its own copy, so a caller may reuse or
// change its options object afterwards. The limits in the comments are applied where the values
// are used (layout and timing), not when they are set.

#include <cstdint>
#include <string>

#include <glm/vec2.hpp>

#include "platform/engine/render/RenderTypes.h"
#include "ui/feedback/ToastQueuePolicy.h"

namespace tarvo {

class ToastOptions {
public:
    ToastOptions() = default;

    // Seconds at full opacity; below 0.1 counts as 0.1.
    float Duration = 2.5f;
    // Linear fade in, seconds; negative counts as 0; 0 when Immediate.
    float FadeIn = 0.15f;
    // Linear fade out, seconds; negative counts as 0.
    float FadeOut = 0.2f;
    // How close a toast with the same key must follow to be merged, seconds; negative counts as 0.
    float MergeWindow = 0.5f;
    // The box centre as fractions of the safe area, from its bottom-left corner.
    glm::vec2 Anchor{0.5f, 0.73f};
    // Added to the anchored position, canvas units.
    glm::vec2 Offset{0.0f, 0.0f};
    // Widest box as a fraction of the safe area's width, within [0.1, 0.8].
    float MaxWidthRatio = 0.8f;
    // Between box edge and text, canvas units, within [0, 0.1 x the safe area's shorter side].
    float Padding = 18.0f;
    float CornerRadius = 12.0f;
    // Within [0.5, 2].
    float LineSpacing = 1.0f;
    // Within [12, 72].
    std::int32_t FontSize = 26;
    // Lines shown before the text is cut with an ellipsis, within [1, 12].
    std::int32_t MaxLines = 4;
    // Higher goes first in the queue.
    std::int32_t Priority = 0;
    platform::Color Background{0.0f, 0.0f, 0.0f, 0.85f};
    platform::Color TextColor{1.0f, 1.0f, 1.0f, 1.0f};
    // Empty: the key is "text:" + the message.
    std::string MergeKey;
    ToastQueuePolicy QueuePolicy = ToastQueuePolicy::Queue;
    // Start fully opaque, without fading in.
    bool Immediate = false;

    // A member-wise copy.
    [[nodiscard]] ToastOptions Copy() const { return *this; }

    // The limits as layout and timing apply them.
    [[nodiscard]] float EffectiveFadeIn() const noexcept;
    [[nodiscard]] float EffectiveHold() const noexcept;
    [[nodiscard]] float EffectiveFadeOut() const noexcept;
    [[nodiscard]] float EffectiveMergeWindow() const noexcept;
};

} // namespace tarvo
