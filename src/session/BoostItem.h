#pragma once

// One booster button of the in-level screen: locked (a padlock), available (the stock count) or
// unavailable (a plus that opens the buy view).

#include "platform/engine/Component.h"
#include "platform/engine/Ref.h"

#include <cstdint>

namespace platform {
class Node;
class UiButton;
class UiLabel;
} // namespace platform

namespace tarvo {

class BoostItem final : public platform::Component {
public:
    enum class STATE : std::int32_t { LOCK = 0, AVAILABLE = 1, UNAVAILABLE = 2 };

    platform::Ref<platform::Node> countObj;
    platform::Ref<platform::Node> lockObj;
    platform::Ref<platform::Node> addObj;
    platform::Ref<platform::UiLabel> countText;
    platform::Ref<platform::UiButton> button;
    STATE currentState = STATE::LOCK;

    void SetLock();
    void UnLock();
    void SetUnAvailable();
    void SetAvailable(std::int32_t count);
    void ShowCountText(std::int32_t count);

private:
    void Show(bool count, bool lock, bool add);
};

} // namespace tarvo
