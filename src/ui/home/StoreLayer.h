#pragma once

// The store's page of the home slider: buttons that open the store panel (coins, free coins,
// remove ads) and a restore button that explains when purchases come back. Nothing here sells
// anything; only the store panel does.

#include "ui/views/SliderNode.h"

#include <string_view>

namespace platform {
class Node;
} // namespace platform

namespace tarvo {

class StoreLayer final : public SliderNode {
public:
    static constexpr std::string_view RestoreNote = "Purchases are restored automatically after sign-in.";

    static StoreLayer& Create(platform::Node& parent);

    void InitView() override { }
    void OpenStore();
    void FreeCoin();
    void RemoveAds();
    void Restore();
};

} // namespace tarvo
