#pragma once

// The loading bar at app start: it fills over timeLoading seconds, then goes away. It only
// shows that the game is getting ready and catches no taps.

#include "platform/engine/Component.h"
#include "platform/engine/Ref.h"

namespace platform {
class Engine;
class UiImage;
} // namespace platform

namespace tarvo {

class OpenLoading final : public platform::Component {
public:
    // A thin bar near the bottom of the screen, on a canvas of its own above every other.
    static OpenLoading& Create(platform::Engine& engine);

    platform::Ref<platform::UiImage> loadingBar;
    float timeLoading = 1.0f;
    float timer = 0.0f;

private:
    void OnStart() override;
    void Tick(float dt) override;
};

} // namespace tarvo
