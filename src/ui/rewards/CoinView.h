#pragma once

// The coin counter the reward screens show while coins are credited: three coins fly from the
// middle of the screen to the counter, and when the last arrives the counter shows the new total.

#include "ui/views/BaseView.h"

#include <glm/glm.hpp>

namespace platform {
class Engine;
class Node;
class UiLabel;
} // namespace platform

namespace tarvo {

class CoinView final : public BaseView {
public:
    static constexpr float FlightSeconds = 0.5f;
    static constexpr float SecondDelay = 0.25f;
    static constexpr float ThirdDelay = 0.5f;

    // Builds it on a canvas of its own, above the reward screens.
    static CoinView& Create(platform::Engine& engine);

    platform::Ref<platform::Node> coinVfx1;
    platform::Ref<platform::Node> coinVfx2;
    platform::Ref<platform::Node> coinVfx3;
    platform::Ref<platform::Node> targetTrs;
    platform::Ref<platform::UiLabel> coinTxt;
    glm::vec3 localPos1{0.0f};
    glm::vec3 localPos2{0.0f};
    glm::vec3 localPos3{0.0f};

    void InitView() override;
    void UpdateCoinPanel();
    void UpdateCoinPanelVfx();

protected:
    void OnStart() override;
    void Tick(float /*dt*/) override { }
};

} // namespace tarvo
