/*
 * Puts a track and a bar on a canvas of their own, then fills the bar by elapsed time alone until
 * the component switches its own node off. No loading work reports to it.
 */
#include "session/OpenLoading.h"

#include "platform/engine/Engine.h"
#include "platform/engine/Node.h"
#include "platform/engine/ui/UiCanvas.h"
#include "platform/engine/ui/UiImage.h"
#include "session/Theme.h"

namespace tarvo {

namespace {

// Above the curtain, so the bar shows over whatever the first frames bring up.
constexpr int kOpenLoadingOrder = Theme::CurtainOrder + 5;
constexpr glm::vec2 kBarSize{420.0f, 14.0f};
constexpr float kBarFromBottom = 120.0f;

} // namespace

OpenLoading& OpenLoading::Create(platform::Engine& engine)
{
    platform::UiCanvas& canvas
        = Theme::Canvas(engine, {.name = "OpenLoading", .sortingOrder = kOpenLoadingOrder});
    platform::Node& root = canvas.GetNode();
    Theme::Image(root,
        {.name = "Track",
            .anchor = Theme::Bottom,
            .pos = {0, kBarFromBottom},
            .size = kBarSize,
            .color = Theme::BarTrack});
    platform::UiImage& bar = Theme::Image(root,
        {.name = "Bar",
            .anchor = Theme::Bottom,
            .pos = {0, kBarFromBottom},
            .size = kBarSize,
            .color = Theme::Progress});
    bar.SetFill(platform::UiFill::Horizontal);
    bar.SetFillAmount(0.0f);
    // The component sits on the canvas's own node, so switching that node off takes the track and
    // the bar away together.
    auto& loading = root.AddComponent<OpenLoading>();
    loading.loadingBar = &bar;
    return loading;
}

void OpenLoading::OnStart()
{
    timer = 0.0f;
}

void OpenLoading::Tick(float dt)
{
    // With timeLoading 1 and steps of 0.25 the bar shows 0.25, 0.5 and 0.75, and the fourth step
    // hides it, so the fill stays below 1. A timeLoading of 0 fails this test at once and never
    // reaches the division.
    if (timeLoading > timer + dt) {
        timer += dt;
        if (loadingBar) {
            loadingBar->SetFillAmount(timer / timeLoading);
        }
        return;
    }
    GetNode().SetActive(false);
}

} // namespace tarvo
