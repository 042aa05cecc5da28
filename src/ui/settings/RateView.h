#pragma once

// The small rating prompt: two buttons that both close it. Nothing in the game opens it on its
// own; it is reached from the settings screen's scripted runs and the screen tour.

#include "ui/views/BaseView.h"

namespace platform {
class Node;
} // namespace platform

namespace tarvo {

class RateView final : public BaseView {
public:
    static RateView& Create(platform::Node& parent);

    void InitView() override { }
    void Rate();
    void No();

protected:
    void OnStart() override { }
    void Tick(float /*dt*/) override { }
};

} // namespace tarvo
