#pragma once

// Keeps a full-screen rectangle inside the display's safe area, so the in-level screen's bars
// and buttons stay clear of a phone's notch and home bar. Checked every frame; it only writes
// when the area changed.

#include "platform/engine/Component.h"
#include "platform/engine/render/RenderTypes.h"

namespace tarvo {

class SafeAreaFit final : public platform::Component {
public:
    // Places the rectangle now.
    void Fit();

private:
    void OnStart() override { Fit(); }
    void Tick(float /*dt*/) override;

    platform::ScreenRect fitted{-1.0f, -1.0f, -1.0f, -1.0f};
    int fittedHeight = -1;
};

} // namespace tarvo
