/*
 * Runs one hint after a set time in play, then quits the app shortly afterwards. Tick does both,
 * with done marking which stage it is in.
 */
#include "app/tarvo/HintDriver.h"

#include "board/BoardGenerator.h"
#include "board/Boosters.h"
#include "platform/Log.h"
#include "platform/engine/Engine.h"
#include "session/GameManager.h"

namespace tarvo {

HintDriver::HintDriver(double delay)
    : seconds(delay)
{
}

void HintDriver::Tick(float dt)
{
    // inPlay runs on without a reset: with a delay of 2, the app quits at about 2.3.
    if (done) {
        inPlay += static_cast<double>(dt);
        if (inPlay >= seconds + kLookAfter) {
            GetEngine().GetApp().Quit();
        }
        return;
    }
    GameManager* manager = GetEngine().FindComponent<GameManager>(false);
    if (manager == nullptr || !manager->gameBoard || !manager->gameBoard->shelfRoot
        || manager->currentState != GameManager::GAME_STATE::IN_GAME) {
        return;
    }
    // Frames outside a running level return above and are not counted.
    inPlay += static_cast<double>(dt);
    if (inPlay < seconds) {
        return;
    }
    done = true;
    platform::Log::Info("Hint driver: a hint in level {} at frame {}", manager->currentLevel,
        GetEngine().GetClock().FrameCount());
    Boosters::ProcessHint(*manager->gameBoard);
}

} // namespace tarvo
