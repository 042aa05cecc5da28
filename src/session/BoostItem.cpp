/*
 * Keeps currentState and the visible marker in step: the state setters go through Show, which
 * turns one marker on and the other two off.
 */
#include "session/BoostItem.h"

#include "platform/engine/Node.h"
#include "platform/engine/ui/UiLabel.h"

#include <string>

namespace tarvo {

void BoostItem::Show(bool count, bool lock, bool add)
{
    if (countObj) {
        countObj->SetActive(count);
    }
    if (lockObj) {
        lockObj->SetActive(lock);
    }
    if (addObj) {
        addObj->SetActive(add);
    }
}

void BoostItem::SetLock()
{
    currentState = STATE::LOCK;
    Show(false, true, false);
}

void BoostItem::UnLock()
{
    currentState = STATE::AVAILABLE;
    Show(true, false, false);
}

void BoostItem::SetUnAvailable()
{
    currentState = STATE::UNAVAILABLE;
    Show(false, false, true);
}

void BoostItem::SetAvailable(std::int32_t count)
{
    UnLock();
    // The number is written as given, zero included; SetUnAvailable is a separate call that the
    // caller has to choose.
    ShowCountText(count);
}

void BoostItem::ShowCountText(std::int32_t count)
{
    if (countText) {
        countText->SetText(std::to_string(count));
    }
}

} // namespace tarvo
