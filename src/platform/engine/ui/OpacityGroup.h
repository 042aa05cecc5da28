#pragma once

// Fades and locks a whole panel: its opacity multiplies into everything drawn below it (nested
// groups multiply), `interactable` off disables the buttons and fields below it while they still
// catch taps, and `blocksTaps` off lets taps pass through everything below it to what lies behind.
// Opacity never decides taps: a panel faded to 0 still catches them unless it stops blocking.

#include "platform/engine/Component.h"

namespace platform {

class Node;
class UiRect;

class OpacityGroup final : public Component {
public:
    [[nodiscard]] float Opacity() const noexcept { return opacity; }
    // Clamped to [0, 1].
    void SetOpacity(float value) noexcept;
    [[nodiscard]] bool Interactable() const noexcept { return interactable; }
    void SetInteractable(bool value) noexcept { interactable = value; }
    [[nodiscard]] bool BlocksTaps() const noexcept { return blocksTaps; }
    void SetBlocksTaps(bool value) noexcept { blocksTaps = value; }

    // Over the groups on the node and its ancestors.
    [[nodiscard]] static float OpacityAt(const Node& node);
    [[nodiscard]] static bool InteractableAt(const Node& node);
    [[nodiscard]] static bool BlocksTapsAt(const Node& node);

protected:
    void OnCreate() override;
    void OnRemove() override;

private:
    UiRect* rect = nullptr;
    float opacity = 1.0f;
    bool interactable = true;
    bool blocksTaps = true;
};

} // namespace platform
