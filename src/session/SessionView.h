#pragma once

// The base of the play session's views: the view's panel fades in and out over 0.1 s through the
// opacity group on its node, on unscaled time so a view shown while the game clock stands still
// still arrives. A hidden view's node is inactive. isShow flips when a fade completes.
//
// The screens layer has its own view base for the home and reward screens; the session cannot
// reach up to it, so its in-level views share this one with the same behaviour.

#include "platform/engine/Component.h"
#include "platform/engine/Ref.h"
#include "platform/engine/tweens/Tweens.h"

namespace platform {
class OpacityGroup;
} // namespace platform

namespace tarvo {

class SessionView : public platform::Component {
public:
    static constexpr float FadeSeconds = 0.1f;

    bool isShow = false;

    virtual void InitView() { }
    virtual void ShowView();
    virtual void HideView();
    // Shown or on its way in.
    [[nodiscard]] bool IsShown() const noexcept { return showing; }

protected:
    [[nodiscard]] platform::OpacityGroup* Group();
    // Hides at once, without a fade (views start hidden).
    void HideNow();

private:
    platform::TweenHandle fade;
    bool showing = false;
};

} // namespace tarvo
