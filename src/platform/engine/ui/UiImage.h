#pragma once

// A solid or pictured rectangle, optionally filled only in part (a horizontal bar or a radial
// wipe, for timers and progress). Catches taps by default: a panel is an image, so it stops taps
// from reaching what lies behind it.

#include "platform/engine/ui/UiGraphic.h"

#include <string>

namespace platform {

class UiImage final : public UiGraphic {
public:
    // "" draws the colour alone; else a picture's asset path.
    [[nodiscard]] const std::string& Sprite() const noexcept { return sprite; }
    void SetSprite(std::string path) { sprite = std::move(path); }

    [[nodiscard]] UiFill Fill() const noexcept { return fill; }
    void SetFill(UiFill value) noexcept { fill = value; }
    [[nodiscard]] float FillAmount() const noexcept { return fillAmount; }
    // Clamped to [0, 1].
    void SetFillAmount(float value) noexcept;
    // Horizontal: 0 left, 1 right. Radial360: 0 bottom, 1 right, 2 top, 3 left.
    [[nodiscard]] int FillOrigin() const noexcept { return fillOrigin; }
    void SetFillOrigin(int value) noexcept { fillOrigin = value; }
    [[nodiscard]] bool FillClockwise() const noexcept { return fillClockwise; }
    void SetFillClockwise(bool value) noexcept { fillClockwise = value; }

    void AppendDraw(const UiDrawContext& context, std::vector<UiDrawCommand>& out) override;

private:
    std::string sprite;
    UiFill fill = UiFill::None;
    float fillAmount = 1.0f;
    int fillOrigin = 0;
    bool fillClockwise = true;
};

} // namespace platform
