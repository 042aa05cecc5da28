#include "session/OpenLoading.h"

#include "platform/engine/Node.h"
#include "platform/engine/ui/UiImage.h"

namespace tarvo {

void OpenLoading::OnStart()
{
    timer = 0.0f;
}

void OpenLoading::Tick(float dt)
{
    if (timeLoading > timer + dt) {
        timer += dt;
        if (loadingBar) {
            loadingBar->SetFillAmount(timer / timeLoading);
        }
        return;
    }
    GetNode().SetActive(false);
}

} // namespace tarvo
