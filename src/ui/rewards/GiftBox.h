#pragma once

// The victory reward's gift box, drawn in code: a box with a ribbon and a lid. Its one animation
// parameter, the boolean "Open", lifts the lid off to one side; clearing it closes the box again.

#include "platform/engine/Component.h"
#include "platform/engine/Ref.h"

#include <string_view>

namespace platform {
class Node;
} // namespace platform

namespace tarvo {

class GiftBox final : public platform::Component {
public:
    static constexpr std::string_view OpenParameter = "Open";
    static constexpr float LidSeconds = 0.6f;

    static GiftBox& Create(platform::Node& parent);

    // Sets an animation parameter; only "Open" is known, others are ignored.
    void SetBool(std::string_view parameter, bool value);
    [[nodiscard]] bool GetBool(std::string_view parameter) const;

    platform::Ref<platform::Node> lid;

private:
    bool open = false;
};

} // namespace tarvo
