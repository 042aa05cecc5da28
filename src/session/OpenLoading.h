#pragma once

// The loading bar at app start: it fills over timeLoading seconds, then goes away.

#include "platform/engine/Component.h"
#include "platform/engine/Ref.h"

namespace platform {
class UiImage;
} // namespace platform

namespace tarvo {

class OpenLoading final : public platform::Component {
public:
    platform::Ref<platform::UiImage> loadingBar;
    float timeLoading = 1.0f;
    float timer = 0.0f;

private:
    void OnStart() override;
    void Tick(float dt) override;
};

} // namespace tarvo
