#pragma once

// The level-won view: the stars got, the progress towards the victory chest and the next spin of
// the lucky wheel (already including this level), and the next-level button, which acts once.

#include "session/SessionView.h"

#include <glm/glm.hpp>

namespace platform {
class Node;
class UiImage;
class UiLabel;
class UiButton;
} // namespace platform

namespace tarvo {

class WinView final : public SessionView {
public:
    static WinView& Create(platform::Engine& engine, platform::Node& parent);

    bool settled = false;
    platform::Ref<platform::Node> starVfx1;
    platform::Ref<platform::Node> starVfx2;
    platform::Ref<platform::Node> starVfx3;
    glm::vec3 localPos1{0.0f};
    glm::vec3 localPos2{0.0f};
    glm::vec3 localPos3{0.0f};
    platform::Ref<platform::Node> starVfxTarget;
    platform::Ref<platform::UiLabel> starTxt;
    platform::Ref<platform::UiLabel> victoryTxt;
    platform::Ref<platform::UiImage> victoryBar;
    platform::Ref<platform::UiLabel> spinTxt;
    platform::Ref<platform::UiImage> spinBar;
    platform::Ref<platform::Node> banner;
    platform::Ref<platform::Node> content;
    platform::Ref<platform::Node> multiplierButton;
    platform::Ref<platform::Node> claimButton;
    platform::Ref<platform::UiButton> nextButton;

    void InitView() override;
    void ShowView() override;
    void NextLevel();
    void ClaimRW();
    void PlayStarVfx();

private:
    void OnCreate() override;
    void RememberStarPositions();
};

} // namespace tarvo
