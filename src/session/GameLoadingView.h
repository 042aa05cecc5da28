#pragma once

// The curtain shown while a level is built or left: two halves meet over the screen, wait half a
// second, then slide apart in a second; when the right title arrives the curtain hides.

#include "session/SessionView.h"

namespace platform {
class Node;
} // namespace platform

namespace tarvo {

class GameLoadingView final : public SessionView {
public:
    static constexpr float kHold = 0.5f;
    static constexpr float kSlide = 1.0f;
    static constexpr float kHalfOffset = 240.0f;
    static constexpr float kSlideDistance = 400.0f;

    static GameLoadingView& Create(platform::Engine& engine, platform::Node& parent);

    platform::Ref<platform::Node> bgLeft;
    platform::Ref<platform::Node> bgRight;
    platform::Ref<platform::Node> titleLeft;
    platform::Ref<platform::Node> titleRight;

    void ShowView() override;
    void HideView() override;

private:
    void ResetPieces();
};

} // namespace tarvo
