/*
 * Fades a view's node in and out through its opacity group and keeps two flags. showing follows
 * the last request at once, while isShow follows the finished fade. A single tween handle serves
 * both directions, so each request first stops the fade before it.
 */
#include "session/SessionView.h"

#include "platform/engine/Engine.h"
#include "platform/engine/ui/OpacityGroup.h"

namespace tarvo {

platform::OpacityGroup* SessionView::Group()
{
    // Added on first use, so a view need not set up a group itself.
    platform::OpacityGroup* group = GetNode().GetComponent<platform::OpacityGroup>();
    return group != nullptr ? group : &GetNode().AddComponent<platform::OpacityGroup>();
}

void SessionView::ShowView()
{
    showing = true;
    GetNode().SetActive(true);
    platform::OpacityGroup* group = Group();
    group->SetBlocksTaps(true);
    // The buttons stay dead until the fade in completes, which switches them on again.
    group->SetInteractable(false);
    fade.Kill();
    platform::Ref<SessionView> self(this);
    platform::Ref<platform::OpacityGroup> groupRef(group);
    // The fade reads its start from the current opacity, so a view called back halfway through
    // hiding goes on from there without a jump.
    fade = GetEngine()
               .GetTweens()
               .To([groupRef] { return groupRef ? groupRef->Opacity() : 1.0f; },
                   [groupRef](float value) {
                       if (groupRef) {
                           groupRef->SetOpacity(value);
                       }
                   },
                   1.0f, FadeSeconds, platform::TweenTarget::Of(*group))
               .SetUnscaled()
               .SetEase(platform::Ease::Linear)
               .OnComplete([self, groupRef] {
                   if (self) {
                       self->isShow = true;
                   }
                   if (groupRef) {
                       groupRef->SetInteractable(true);
                   }
               });
}

void SessionView::HideView()
{
    showing = false;
    // An inactive node has nothing to fade, so the flag is settled here and no tween is started.
    if (!GetNode().ActiveSelf()) {
        isShow = false;
        return;
    }
    platform::OpacityGroup* group = Group();
    fade.Kill();
    platform::Ref<SessionView> self(this);
    platform::Ref<platform::OpacityGroup> groupRef(group);
    fade = GetEngine()
               .GetTweens()
               .To([groupRef] { return groupRef ? groupRef->Opacity() : 0.0f; },
                   [groupRef](float value) {
                       if (groupRef) {
                           groupRef->SetOpacity(value);
                       }
                   },
                   0.0f, FadeSeconds, platform::TweenTarget::Of(*group))
               .SetUnscaled()
               .SetEase(platform::Ease::Linear)
               .OnComplete([self] {
                   // Checks showing again so that a view asked back in the meantime is not
                   // switched off.
                   if (self && !self->showing) {
                       self->isShow = false;
                       self->GetNode().SetActive(false);
                   }
               });
}

void SessionView::HideNow()
{
    showing = false;
    isShow = false;
    // Stopped before the opacity is set, or a running fade could write over it.
    fade.Kill();
    Group()->SetOpacity(0.0f);
    GetNode().SetActive(false);
}

} // namespace tarvo
