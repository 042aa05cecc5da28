/*
 * Fades a whole view in and out through one opacity group and switches its taps on or off once a
 * fade has ended. ShowView and HideView record the intent in showing, then start a Fade whose
 * completion calls Settle, the one place here that changes isShow and tap handling. Both share a
 * single tween handle, so only the latest fade settles the view. A view without an opacity group
 * neither fades nor settles.
 */
#include "ui/views/BaseView.h"

#include <utility>

#include "platform/engine/Engine.h"
#include "platform/engine/Guarded.h"
#include "platform/engine/Node.h"
#include "platform/engine/ui/OpacityGroup.h"

namespace tarvo {

namespace {

std::function<void()>& ButtonSound()
{
    // A function-local static is built on first use, so the sound can be installed at any point of
    // start-up.
    static std::function<void()> play;
    return play;
}

} // namespace

void BaseView::SetButtonSound(std::function<void()> play)
{
    ButtonSound() = std::move(play);
}

void BaseView::PlayButtonSound()
{
    platform::Guarded("Button sound failed", [] {
        if (ButtonSound()) {
            ButtonSound()();
        }
    });
}

platform::OpacityGroup* BaseView::Group()
{
    if (!canvasGroup) {
        canvasGroup = GetNode().GetComponent<platform::OpacityGroup>();
    }
    return canvasGroup.Get();
}

void BaseView::Fade(float to, std::function<void()> arrived)
{
    platform::OpacityGroup* group = Group();
    if (group == nullptr) {
        return;
    }
    // A new fade replaces the running one without letting it finish: hiding and showing again
    // quickly must end shown.
    fade.Kill(false);
    // The tween holds a Ref and checks it at each step, so a group that goes away during the fade
    // is skipped.
    const platform::Ref<platform::OpacityGroup> target(group);
    fade = GetEngine()
               .GetTweens()
               .To([target] { return target ? target->Opacity() : 0.0f; },
                   [target](float value) {
                       if (target) {
                           target->SetOpacity(value);
                       }
                   },
                   to, FadeSeconds, platform::TweenTarget::Of(*group))
               .SetEase(platform::Ease::Linear)
               .SetUnscaled()
               .OnComplete(std::move(arrived));
}

void BaseView::ShowView()
{
    platform::OpacityGroup* group = Group();
    if (group == nullptr) {
        return;
    }
    showing = true;
    // Starts from transparent even when a fade-out was only halfway, while HideView fades from the
    // current opacity.
    group->SetOpacity(0.0f);
    const platform::Ref<BaseView> self(this);
    Fade(1.0f, [self] {
        if (BaseView* view = self.Get()) {
            view->Settle(true);
        }
    });
}

void BaseView::ShowView(const std::string& /*content*/)
{
    ShowView();
}

void BaseView::HideView()
{
    showing = false;
    PlayButtonSound();
    const platform::Ref<BaseView> self(this);
    Fade(0.0f, [self] {
        if (BaseView* view = self.Get()) {
            view->Settle(false);
        }
    });
}

void BaseView::Settle(bool shown)
{
    platform::OpacityGroup* group = Group();
    if (group == nullptr) {
        return;
    }
    group->SetOpacity(shown ? 1.0f : 0.0f);
    group->SetInteractable(shown);
    group->SetBlocksTaps(shown);
    isShow = shown;
}

} // namespace tarvo
