#pragma once

// A screen-overlay canvas. A canvas with no canvas above it covers the whole screen, in canvas
// units of its scaler (one pixel per unit without one). Canvases draw in sorting order, lowest
// first, and equal orders in tree order. A canvas inside another one belongs to it unless it
// overrides the sorting, in which case it draws (and takes taps) as its own layer at its own order.

#include "platform/engine/Component.h"
#include "platform/engine/ui/UiLayoutTypes.h"

#include <vector>

namespace platform {

class Engine;
class UiRect;

class UiCanvas final : public Component {
public:
    [[nodiscard]] int SortingOrder() const noexcept { return sortingOrder; }
    void SetSortingOrder(int value) noexcept { sortingOrder = value; }
    [[nodiscard]] bool OverrideSorting() const noexcept { return overrideSorting; }
    void SetOverrideSorting(bool value) noexcept { overrideSorting = value; }

    // No canvas above this one.
    [[nodiscard]] bool IsRoot() const;
    [[nodiscard]] UiCanvas* ParentCanvas() const;
    [[nodiscard]] UiCanvas& RootCanvas();
    // The order this canvas draws at: its own when it is a root or overrides, else its parent's.
    [[nodiscard]] int EffectiveSortingOrder() const;
    // Pixels per canvas unit: the root canvas's scaler, 1 without one.
    [[nodiscard]] float PixelsPerUnit() const;
    // The root canvas's frame: the whole screen in canvas units.
    [[nodiscard]] UiFrame RootFrame() const;
    // The screen's safe area in the root canvas's units (y up from the bottom).
    [[nodiscard]] UiArea SafeArea() const;

    [[nodiscard]] UiRect& Rect() const { return *rect; }

    // Every canvas of the engine that has not gone, in no set order: the UI walk starts from
    // these instead of searching the whole scene for them.
    [[nodiscard]] static const std::vector<UiCanvas*>& AllOf(const Engine& engine);

protected:
    void OnCreate() override;
    void OnRemove() override;

private:
    UiRect* rect = nullptr;
    int sortingOrder = 0;
    bool overrideSorting = false;
};

} // namespace platform
