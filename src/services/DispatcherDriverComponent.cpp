#include "services/DispatcherDriverComponent.h"

#include "platform/engine/Engine.h"
#include "platform/engine/Node.h"

namespace TarvoIntegration {

void DispatcherDriverComponent::Install(platform::Engine& engine)
{
    platform::Engine* const target = &engine;
    NorvexSDK::MainThreadDispatcher::SetDriverFactory([target]() -> NorvexSDK::DispatcherDriver* {
        if (auto* found = target->FindComponent<DispatcherDriverComponent>(true)) {
            return &found->Driver();
        }
        platform::Node& node = target->CreateNode(NodeName);
        node.SetKeepAcrossLoads(true);
        return &node.AddComponent<DispatcherDriverComponent>().Driver();
    });
}

void DispatcherDriverComponent::Tick(float /*dt*/)
{
    driver->RunFrame();
}

// The driver goes with the component, not later with its memory: from here on no frame will run
// queued work, so waiting host threads must hear it now.
void DispatcherDriverComponent::OnRemove()
{
    driver.reset();
}

} // namespace TarvoIntegration
