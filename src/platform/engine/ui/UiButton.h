#pragma once

// A tappable control: a press and a release over it run its click listeners, unless it or an
// opacity group above it is not interactable (the button still catches the tap, so nothing
// behind it gets it). Its target graphic (by default the graphic on its node) shows the state
// through a tint: pressed while held, greyed while not interactable.

#include "platform/engine/Component.h"
#include "platform/engine/Ref.h"
#include "platform/engine/render/RenderTypes.h"
#include "platform/engine/ui/UiPointerTarget.h"

#include <functional>
#include <vector>

namespace platform {

class UiGraphic;
class UiRect;

class UiButton final : public Component, public UiPointerTarget {
public:
    using Listener = std::function<void()>;

    // Returns an id for RemoveClickListener.
    int AddClickListener(Listener listener);
    void RemoveClickListener(int id);
    void ClearClickListeners();
    [[nodiscard]] std::size_t ClickListenerCount() const noexcept { return listeners.size(); }

    [[nodiscard]] bool Interactable() const noexcept { return interactable; }
    void SetInteractable(bool value);
    // Its own flag and every opacity group above it.
    [[nodiscard]] bool IsInteractable() const;
    [[nodiscard]] bool IsPressed() const noexcept { return pressed; }

    // Null: the graphic on the button's node.
    [[nodiscard]] UiGraphic* TargetGraphic() const;
    void SetTargetGraphic(UiGraphic* graphic);
    void SetTints(Color normal, Color pressedTint, Color disabled);

    // Runs the listeners as a tap would, when interactable. A listener that throws is logged and
    // the others still run.
    void Click();

    void OnPointerPress(glm::vec2 screenPoint) override;
    void OnPointerRelease(glm::vec2 screenPoint, bool over) override;
    void OnPointerCancel() override;

protected:
    void OnCreate() override;
    void OnRemove() override;
    void OnDeactivate() override;
    void LateTick(float dt) override;

private:
    void ApplyTint();

    struct Entry {
        int id;
        Listener listener;
    };
    UiRect* rect = nullptr;
    std::vector<Entry> listeners;
    Ref<UiGraphic> target;
    Color normalTint{1, 1, 1, 1};
    Color pressedTint{0.78f, 0.78f, 0.78f, 1};
    Color disabledTint{0.78f, 0.78f, 0.78f, 0.5f};
    int nextId = 1;
    bool interactable = true;
    bool pressed = false;
};

} // namespace platform
