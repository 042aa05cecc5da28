#pragma once

// Base of everything the UI draws on a rectangle: a colour, a graphicTint that buttons set for their
// pressed and disabled looks, and whether it catches taps. The UI system walks the canvases and
// asks each graphic for its draw commands with the solved frame, the opacity of its groups and the
// clip of its scroll views. Derived classes that override OnCreate or OnRemove call these first.

#include "platform/engine/Component.h"
#include "platform/engine/render/RenderTypes.h"
#include "platform/engine/ui/UiLayoutTypes.h"

#include <optional>
#include <vector>

namespace platform {

class UiRect;

// The frame before's draw commands, whose storage new commands take over in turn.
struct UiDrawRecycler {
    std::vector<UiDrawCommand>* commands = nullptr;
    std::size_t next = 0;
};

struct UiDrawContext {
    UiFrame frame; // the graphic's rectangle, solved
    float screenHeight = 0; // to turn layout pixels into screen pixels
    float opacity = 1; // product of the opacity groups above
    std::optional<ScreenRect> clip;
    UiDrawRecycler* recycler = nullptr; // null: new commands allocate their own storage
};

class UiGraphic : public Component {
public:
    [[nodiscard]] Color GetColor() const noexcept { return graphicColor; }
    void SetColor(Color value) noexcept { graphicColor = value; }
    [[nodiscard]] Color Tint() const noexcept { return graphicTint; }
    void SetTint(Color value) noexcept { graphicTint = value; }
    [[nodiscard]] bool TapTarget() const noexcept { return catchesTaps; }
    void SetTapTarget(bool value) noexcept { catchesTaps = value; }

    [[nodiscard]] UiRect& Rect() const { return *ownerRect; }

    // Colour times tint, its alpha times the groups' opacity.
    [[nodiscard]] Color DrawColor(float opacity) const noexcept;
    // Screen pixels of a frame's rectangle.
    [[nodiscard]] static ScreenRect ScreenAreaOf(const UiDrawContext& context);

    virtual void AppendDraw(const UiDrawContext& context, std::vector<UiDrawCommand>& out) = 0;

protected:
    // A new command at the end of out, as a default command would start, but on the storage of
    // the context's next recycled command (its text, glyph, vertex and index room) when there
    // is one.
    static UiDrawCommand& AddCommand(const UiDrawContext& context, std::vector<UiDrawCommand>& out);

    void OnCreate() override;
    void OnRemove() override;

private:
    UiRect* ownerRect = nullptr;
    Color graphicColor;
    Color graphicTint;
    bool catchesTaps = true;
};

} // namespace platform
