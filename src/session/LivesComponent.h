#pragma once

// Puts the lives rules into the game scene: the once-a-second recovery step on unscaled time and
// the catch-up when the app returns from the background. The rules themselves live in the
// profile library (LivesManager), so they are tested without a scene.

#include <memory>

#include "platform/engine/Component.h"
#include "profile/LivesManager.h"

namespace tarvo {

class LivesComponent final : public platform::Component {
public:
    // Created with the component, reading the engine's wall clock.
    [[nodiscard]] TarvoIntegration::LivesManager& Lives() { return *manager; }

protected:
    void OnCreate() override;
    void Tick(float dt) override;
    void OnAppPause(bool paused) override;

private:
    std::unique_ptr<TarvoIntegration::LivesManager> manager;
};

} // namespace tarvo
