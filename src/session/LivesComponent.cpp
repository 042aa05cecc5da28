#include "session/LivesComponent.h"

#include "platform/engine/Engine.h"

namespace tarvo {

void LivesComponent::OnCreate()
{
    manager = std::make_unique<TarvoIntegration::LivesManager>(GetEngine().GetClock().GetWallClock());
}

void LivesComponent::Tick(float /*dt*/)
{
    // Real seconds, so lives keep coming back while the game's clock is slowed or stopped.
    manager->Step(GetEngine().GetClock().RealTime());
}

void LivesComponent::OnAppPause(bool paused)
{
    // Only the return matters: the time away is caught up from the stored recovery clock.
    if (!paused) {
        manager->OnResume();
    }
}

} // namespace tarvo
