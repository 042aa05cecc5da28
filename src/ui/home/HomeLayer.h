#pragma once

// The home page of the slider: the level to play next, the play button, the chest that turns
// stars into a reward, and the progress towards the next lucky spin.

#include "ui/views/SliderNode.h"

namespace platform {
class Node;
class UiButton;
class UiImage;
class UiLabel;
} // namespace platform

namespace tarvo {

class SliderView;

class HomeLayer final : public SliderNode {
public:
    static HomeLayer& Create(platform::Node& parent);

    platform::Ref<platform::UiLabel> openChestProgressTxt;
    platform::Ref<platform::UiImage> openChestProgressBar;
    platform::Ref<platform::UiLabel> luckySpinProgressTxt;
    platform::Ref<platform::UiImage> luckySpinProgressBar;
    platform::Ref<platform::UiLabel> levelTxt;
    platform::Ref<platform::UiButton> playButton;
    platform::Ref<platform::UiButton> chestButton;
    // The slider this page sits in (play slides to the store page when no life is left).
    platform::Ref<SliderView> sliderView;

    void InitView() override;
    void PlayGame();
    void OpenChest();
};

} // namespace tarvo
