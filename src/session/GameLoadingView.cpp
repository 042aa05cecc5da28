/*
 * Runs the curtain that covers the screen between a level and what comes next. ShowView snaps it
 * shut, stops slides left from an earlier showing, plays the sound and starts four matching
 * slides. The end of the last one calls HideView and puts the pieces back, so each showing starts
 * from the closed position.
 */
#include "session/GameLoadingView.h"

#include "platform/engine/Engine.h"
#include "platform/engine/ui/OpacityGroup.h"
#include "platform/engine/ui/UiImage.h"
#include "platform/engine/ui/UiRect.h"
#include "session/AudioManager.h"
#include "session/Theme.h"

namespace tarvo {

GameLoadingView& GameLoadingView::Create(platform::Engine& /*engine*/, platform::Node& parent)
{
    platform::UiRect& root = Theme::Fill(parent, {.name = "GameLoadingView"});
    auto& view = root.GetNode().AddComponent<GameLoadingView>();
    // Each half is a panel as wide as the screen, centred 240 units off the middle, so that
    // together they cover it; the titles ride on them.
    view.bgLeft = &Theme::Image(
        root.GetNode(), {.name = "BgLeft", .size = {480, 1600}, .color = Theme::Curtain, .catchesTaps = true})
                       .GetNode();
    view.bgRight = &Theme::Image(root.GetNode(),
        {.name = "BgRight", .size = {480, 1600}, .color = Theme::Curtain, .catchesTaps = true})
                        .GetNode();
    view.titleLeft = &Theme::Label(root.GetNode(),
        {.name = "TitleLeft",
            .size = {240, 120},
            .text = "TAR",
            .fontSize = Theme::TitleSize + 20.0f,
            .color = Theme::Gold,
            .align = platform::UiTextAlign::Right})
                          .GetNode();
    view.titleRight = &Theme::Label(root.GetNode(),
        {.name = "TitleRight",
            .size = {240, 120},
            .text = "VO",
            .fontSize = Theme::TitleSize + 20.0f,
            .color = Theme::Gold,
            .align = platform::UiTextAlign::Left})
                           .GetNode();
    view.ResetPieces();
    view.HideNow();
    return view;
}

void GameLoadingView::ResetPieces()
{
    auto place = [](const platform::Ref<platform::Node>& piece, float x) {
        if (piece) {
            piece->GetTransform().SetLocalPosition({x, 0.0f, 0.0f});
        }
    };
    // A panel 480 wide centred at -240 spans -480 to 0, and its twin spans 0 to 480, so the edges
    // meet in the middle. The titles are centred at 0 and differ in text alignment.
    place(bgLeft, -kHalfOffset);
    place(bgRight, kHalfOffset);
    place(titleLeft, 0.0f);
    place(titleRight, 0.0f);
}

void GameLoadingView::ShowView()
{
    // Sets node, flag and opacity itself rather than calling the base ShowView, so the curtain is
    // opaque at once and hides the board being swapped behind it.
    GetNode().SetActive(true);
    isShow = true;
    platform::OpacityGroup* group = Group();
    group->SetOpacity(1.0f);
    group->SetBlocksTaps(true);
    for (const auto& piece : {bgLeft, bgRight, titleLeft, titleRight}) {
        if (piece) {
            // A slide still running from an earlier showing would keep moving the piece after the
            // reset below, and its end could hide the new curtain too early.
            GetEngine().GetTweens().Kill(piece.Get());
        }
    }
    ResetPieces();
    if (AudioManager* audio = AudioManager::Instance()) {
        AudioManager::Play(audio->loadingGameSound);
    }
    platform::Tweens& tweens = GetEngine().GetTweens();
    platform::Ref<GameLoadingView> self(this);
    auto slide = [&tweens](const platform::Ref<platform::Node>& piece, float by) {
        return tweens.LocalMoveX(*piece, by, kSlide)
            .SetDelay(kHold)
            .SetEase(platform::Ease::Linear)
            .SetUnscaled();
    };
    if (bgLeft && bgRight && titleLeft && titleRight) {
        slide(bgLeft, -kSlideDistance);
        slide(titleLeft, -kSlideDistance);
        slide(bgRight, kSlideDistance);
        // One end handler is enough, because the four slides share the same hold of 0.5 and
        // duration of 1 second.
        slide(titleRight, kSlideDistance).OnComplete([self] {
            if (self) {
                // Hidden before the reset; in the other order the pieces would jump back to the
                // middle in plain view.
                self->HideView();
                self->ResetPieces();
            }
        });
    }
}

void GameLoadingView::HideView()
{
    // The curtain goes transparent at once; it has slid open already.
    isShow = false;
    Group()->SetOpacity(0.0f);
    GetNode().SetActive(false);
}

} // namespace tarvo
