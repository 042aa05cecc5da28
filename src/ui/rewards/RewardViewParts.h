#pragma once

// Pieces the reward screens share: the card they sit on, a reward row (icon and amount), the
// sounds they play.

#include "platform/engine/Ref.h"
#include "profile/RewardModel.h"

#include <string>

#include <glm/glm.hpp>

namespace platform {
class Node;
class UiLabel;
class SoundSource;
} // namespace platform

namespace tarvo {

namespace RewardViewParts {

// The card of a reward screen under a backdrop, with its title.
platform::Node& Card(platform::Node& view, const std::string& title, glm::vec2 size);
// A row showing one kind of reward: its picture and its "+amount" text (returned).
platform::UiLabel& Row(platform::Node& parent, const std::string& name, TarvoIntegration::RewardType type,
    glm::vec2 pos, platform::Node*& row);
// The name of a reward kind as a player reads it.
[[nodiscard]] std::string KindName(TarvoIntegration::RewardType type);
void PlayGiftSound();
void PlayCoinSound();

} // namespace RewardViewParts

} // namespace tarvo
