#pragma once

// The SDK dispatcher's per-frame driver as an engine component: it lives on the node
// "NorvexSdkDispatcher", which survives scene loads, so an in-process rebuild of the session keeps
// the same driver. Removing it (shut-down) releases every host thread still waiting for the main
// thread.

#include "platform/engine/Component.h"
#include "services/sdk/MainThreadDispatcher.h"

namespace platform {
class Engine;
}

namespace TarvoIntegration {

class DispatcherDriverComponent final : public platform::Component {
public:
    static constexpr const char* NodeName = "NorvexSdkDispatcher";

    // Makes the dispatcher find its driver in this engine's scenes, or create it there.
    static void Install(platform::Engine& engine);

    [[nodiscard]] NorvexSDK::DispatcherDriver& Driver() noexcept { return *driver; }

protected:
    void Tick(float dt) override;
    void OnRemove() override;

private:
    std::unique_ptr<NorvexSDK::DispatcherDriver> driver = std::make_unique<NorvexSDK::DispatcherDriver>();
};

} // namespace TarvoIntegration
