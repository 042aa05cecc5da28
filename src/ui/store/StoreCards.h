#pragma once

// The look the store page's cards share: a rounded card in the shop's colours and a green buy
// button whose caption is the price.

#include "platform/engine/render/RenderTypes.h"

#include <glm/vec2.hpp>

#include <functional>
#include <string>

namespace platform {
class Node;
class UiLabel;
} // namespace platform

namespace tarvo {

namespace StoreCards {

inline constexpr platform::Color GiftCard{0.56f, 0.27f, 0.62f, 1.0f};
inline constexpr platform::Color LifeCard{0.99f, 0.90f, 0.90f, 1.0f};
inline constexpr platform::Color SlotTray{1.0f, 0.96f, 0.88f, 1.0f};
inline constexpr platform::Color BuyColor{0.24f, 0.64f, 0.30f, 1.0f};
inline constexpr platform::Color SectionText{0.45f, 0.26f, 0.14f, 1.0f};

// A card centred at pos; it stops taps from reaching the page behind it.
platform::Node& Card(
    platform::Node& parent, const std::string& name, glm::vec2 pos, glm::vec2 size, platform::Color color);
// The card's buy button ("Buy"); returns its caption, where the price goes.
platform::UiLabel& BuyButton(
    platform::Node& card, glm::vec2 pos, glm::vec2 size, std::function<void()> clicked);

} // namespace StoreCards

} // namespace tarvo
