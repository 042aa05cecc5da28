#include "session/GameManager.h"

namespace tarvo {

void GameManager::OnCreate()
{
    GetEngine().GetClock().SetTargetFrameRate(kTargetFrameRate);
    BoardHost::Install(this);
}

void GameManager::OnRemove()
{
    BoardHost::Uninstall(this);
}

} // namespace tarvo
