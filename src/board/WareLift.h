#pragma once

// The feel of a drag, drawn only: the ware the player holds rises a little off its shelf and
// grows slightly, its contact shadow fading as it goes up; when a ware comes to rest again it
// gives a small squash as it lands. It moves the ware's model child, never the ware itself, and
// keeps its own clock, so no place, state or animation of the board changes.

#include "platform/engine/Component.h"
#include "platform/engine/Ref.h"

#include <glm/glm.hpp>

#include <vector>

namespace tarvo {

class BoardGenerator;
class WaresController;

class WareLift final : public platform::Component {
public:
    static constexpr float kLiftHeight = 0.12f; // world units at full lift
    static constexpr float kLiftGrowth = 0.06f; // extra size at full lift
    static constexpr float kSettleSeconds = 0.18f;

    // How far up a ware is drawn now, 0 resting to 1 held; 0 for a ware not being tracked.
    [[nodiscard]] float LiftOf(const WaresController& ware) const;

private:
    struct Tracked {
        platform::Ref<WaresController> ware;
        glm::vec3 restPosition{0.0f};
        glm::vec3 restScale{1.0f};
        glm::vec3 lastPosition{0.0f};
        float lift = 0.0f;
        float settle = -1.0f; // seconds into the landing squash; < 0 when none is playing
        bool released = false;
    };

    void LateTick(float dt) override;
    static void Apply(Tracked& tracked);

    std::vector<Tracked> tracked;
};

} // namespace tarvo
