/*
 * Turns the display's safe area into anchors on the node's rectangle, at the start and again when
 * a tick finds the area or the display height changed.
 */
#include "session/SafeAreaFit.h"

#include "platform/engine/Display.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Node.h"
#include "platform/engine/ui/UiRect.h"

namespace tarvo {

void SafeAreaFit::Tick(float /*dt*/)
{
    const platform::Display& display = GetEngine().GetDisplay();
    if (!(display.SafeArea() == fitted) || display.Height() != fittedHeight) {
        Fit();
    }
}

void SafeAreaFit::Fit()
{
    const platform::Display& display = GetEngine().GetDisplay();
    platform::UiRect* rect = GetNode().GetComponent<platform::UiRect>();
    if (rect == nullptr || display.Width() <= 0 || display.Height() <= 0) {
        return;
    }
    // Recorded only after the checks above pass, so a fit that could not be made yet is tried
    // again on a later tick.
    fitted = display.SafeArea();
    fittedHeight = display.Height();
    const auto width = static_cast<float>(display.Width());
    const auto height = static_cast<float>(display.Height());
    // Anchors count from the bottom left, the display's area from the top left.
    const float bottom = height - (fitted.y + fitted.height);
    // On a height of 2000, an area at y 100 and 1860 high leaves 40 below it, giving vertical
    // anchors of 0.02 and 0.95.
    rect->SetAnchors({fitted.x / width, bottom / height},
        {(fitted.x + fitted.width) / width, (bottom + fitted.height) / height});
    rect->SetOffsets({0.0f, 0.0f}, {0.0f, 0.0f});
}

} // namespace tarvo
