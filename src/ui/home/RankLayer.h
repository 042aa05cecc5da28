#pragma once

// The ranking's page of the home slider; the ranking boards fill it later.

#include "ui/views/SliderNode.h"

namespace platform {
class Node;
} // namespace platform

namespace tarvo {

class RankLayer final : public SliderNode {
public:
    static RankLayer& Create(platform::Node& parent);

    void InitView() override { }
};

} // namespace tarvo
