/*
 * Sorts engine frames into those that count for a recording and those spent waiting, once per
 * frame, and gives later callers in the same frame the same answer.
 */
#include "bot/ReplayClock.h"

#include "platform/engine/Engine.h"
#include "profile/PlayerData.h"
#include "session/GameLoadingView.h"
#include "session/GameManager.h"
#include "session/UIManager.h"

namespace tarvo {

bool ReplayClock::Waiting()
{
    if (!TarvoIntegration::PlayerData::IsReady()) {
        return true;
    }
    const GameManager* manager = GameManager::Existing();
    return manager == nullptr || !manager->uiManager
        || (manager->uiManager->gameLoadingView && manager->uiManager->gameLoadingView->isShow);
}

bool ReplayClock::Step(platform::Engine& engine)
{
    const std::uint64_t frame = engine.GetClock().FrameCount();
    if (stepped && frame == engineFrame) {
        return counts;
    }
    stepped = true;
    engineFrame = frame;
    counts = !Waiting();
    counted += counts ? 1 : 0;
    // A counted frame clears the wait, so the pair (Frame, Wait) rises steadily: 5/0, 5/1, 5/2,
    // 6/0.
    waited = counts ? 0 : waited + 1;
    return counts;
}

} // namespace tarvo
