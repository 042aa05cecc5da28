#pragma once

// The store's page of the home slider. The fixed store screens fill it later; its tab opens the
// store panel instead of sliding here.

#include "ui/views/SliderNode.h"

namespace platform {
class Node;
} // namespace platform

namespace tarvo {

class StoreLayer final : public SliderNode {
public:
    static StoreLayer& Create(platform::Node& parent);

    void InitView() override { }
};

} // namespace tarvo
