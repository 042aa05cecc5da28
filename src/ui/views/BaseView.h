#pragma once

// The base of every screen: its whole panel fades in and out through an opacity group over
// 0.1 s. A view takes no taps while it fades in and keeps taking them while it fades out; isShow
// flips only when a fade completes. Fades run on unscaled time, so a view shown while the game's
// clock is stopped (the pause view) still arrives.

#include <functional>
#include <string>

#include "platform/engine/Component.h"
#include "platform/engine/Ref.h"
#include "platform/engine/tweens/Tweens.h"

namespace platform {
class OpacityGroup;
}

namespace tarvo {

class BaseView : public platform::Component {
public:
    static constexpr float FadeSeconds = 0.1f;

    // The panel's opacity group; when unset, the group on the view's own node.
    platform::Ref<platform::OpacityGroup> canvasGroup;
    bool isShow = false;

    // The button sound of a closing view, installed by the sound settings at start-up.
    static void SetButtonSound(std::function<void()> play);
    // Plays it (guarded: a failing sound never stops a tap).
    static void PlayButtonSound();

    virtual void InitView() = 0;
    virtual void ShowView();
    // Views that are told what to show; the base ignores content.
    virtual void ShowView(const std::string& content);
    virtual void HideView();
    // Shown or on its way in: set when a fade-in starts, cleared when a fade-out starts (isShow
    // waits for the fade to end).
    [[nodiscard]] bool IsShowing() const noexcept { return showing; }

protected:
    void OnStart() override = 0;
    void Tick(float dt) override = 0;

    [[nodiscard]] platform::OpacityGroup* Group();

private:
    void Fade(float to, std::function<void()> arrived);
    // Where a finished fade leaves the view: fully shown and taking taps, or hidden and not.
    void Settle(bool shown);

    platform::TweenHandle fade;
    bool showing = false;
};

} // namespace tarvo
