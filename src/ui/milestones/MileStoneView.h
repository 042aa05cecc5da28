#pragma once

// One milestone row: the level it names, its title, the player's progress towards it, the reward
// that can be taken once the level is reached, and the taken marker.

#include "platform/engine/Component.h"
#include "platform/engine/Ref.h"
#include "platform/engine/render/RenderTypes.h"
#include "session/HomeContent.h"

#include <string>

namespace platform {
class Node;
class UiButton;
class UiImage;
class UiLabel;
} // namespace platform

namespace tarvo {

class IconGraphic;

class MileStoneView final : public platform::Component {
public:
    static constexpr platform::Color LockColor{0.55f, 0.55f, 0.58f, 1.0f};
    static constexpr platform::Color UnLockColor{1.0f, 0.80f, 0.20f, 1.0f};

    static MileStoneView& Create(platform::Node& root, std::size_t index, float rowHeight);

    platform::Ref<platform::Node> rewardIcon;
    platform::Ref<platform::UiLabel> levelUnlockTxt;
    platform::Ref<platform::UiLabel> titleTxt;
    platform::Ref<platform::UiImage> progressBar;
    platform::Color lockColor = LockColor;
    platform::Color unLockColor = UnLockColor;
    MileStoneItem currentItem;
    platform::Ref<platform::Node> gotObj;
    platform::Ref<platform::UiButton> rewardButton;

    void ShowView(const MileStoneItem& item);
    void Unlock();
};

} // namespace tarvo
