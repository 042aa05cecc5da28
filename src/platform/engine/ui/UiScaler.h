#pragma once

// Sets the root canvas's pixels per unit from the screen size: by default it scales with the
// screen from the 720 x 1280 reference, blending the width and height ratios evenly, so a
// layout made for the reference keeps its proportions on taller and wider phones.

#include "platform/engine/Component.h"

#include <glm/vec2.hpp>

namespace platform {

class UiRect;

class UiScaler final : public Component {
public:
    enum class Mode { FollowScreen, Fixed };

    [[nodiscard]] Mode GetMode() const noexcept { return mode; }
    void SetMode(Mode value) noexcept { mode = value; }
    [[nodiscard]] glm::vec2 ReferenceSize() const noexcept { return referenceSize; }
    void SetReferenceSize(glm::vec2 value) noexcept { referenceSize = value; }
    // 0 follows the width only, 1 the height only.
    [[nodiscard]] float Match() const noexcept { return match; }
    void SetMatch(float value) noexcept { match = value; }
    [[nodiscard]] float FixedScale() const noexcept { return fixedScale; }
    void SetFixedScale(float value) noexcept { fixedScale = value; }

    [[nodiscard]] float ScaleFor(glm::vec2 screenSize) const;

protected:
    void OnCreate() override;
    void OnRemove() override;

private:
    UiRect* rect = nullptr;
    Mode mode = Mode::FollowScreen;
    glm::vec2 referenceSize{720.0f, 1280.0f};
    float match = 0.5f;
    float fixedScale = 1.0f;
};

} // namespace platform
