#pragma once

// A one-line text entry. A tap on it takes the focus; while focused, typed text from Input is
// added (line feeds and other control characters are dropped; a backspace character, which the
// front end sends for the Backspace key, deletes the last letter), up to the maximum length in
// letters. Return submits and ends editing, Escape or a tap elsewhere ends editing. A field that is
// deactivated or removed just loses the focus, without telling its listeners. The text is shown
// by a label (and the placeholder label while the text is empty) that the screen sets.

#include "platform/engine/Component.h"
#include "platform/engine/Ref.h"
#include "platform/engine/input/InputTypes.h"
#include "platform/engine/ui/UiPointerTarget.h"

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

class Node;
class UiLabel;
class UiRect;

class UiTextField final : public Component, public UiPointerTarget {
public:
    using TextListener = std::function<void(const std::string&)>;

    [[nodiscard]] const std::string& Text() const noexcept { return text; }
    // Cut to the maximum length; runs no listeners.
    void SetText(std::string_view value);
    // Letters (code points); 0 is unlimited. A shorter limit cuts the current text.
    [[nodiscard]] int MaxLength() const noexcept { return maxLength; }
    void SetMaxLength(int value);

    [[nodiscard]] bool Interactable() const noexcept { return interactable; }
    void SetInteractable(bool value);
    [[nodiscard]] bool IsInteractable() const;

    void SetTextLabel(UiLabel* label);
    void SetPlaceholder(UiLabel* label);
    // The labels on these nodes, looked up when the text changes (templates name nodes whose
    // labels are made later).
    void SetTextLabelNode(Node* labelNode);
    void SetPlaceholderNode(Node* hintNode);

    // Every change of the text by typing.
    void AddTextChangedListener(TextListener listener) { textChanged.push_back(std::move(listener)); }
    // Editing ended (Return, Escape, a tap elsewhere, losing the focus).
    void AddEditEndedListener(TextListener listener) { editEnded.push_back(std::move(listener)); }
    // Return was pressed while focused; runs before the end-edit listeners.
    void AddReturnListener(TextListener listener) { returned.push_back(std::move(listener)); }
    void ClearListeners();

    [[nodiscard]] bool IsFocused() const noexcept { return focused; }
    // Takes the focus from any other field (that one ends editing).
    void Focus();
    void EndEditing();

    // The UI system delivers the focused field's input here.
    void ReceiveText(std::string_view typed);
    void ReceiveKey(Key key);

    void OnPointerPress(glm::vec2 screenPoint) override;
    void OnPointerRelease(glm::vec2 screenPoint, bool over) override;
    void OnPointerCancel() override;

protected:
    void OnCreate() override;
    void OnStart() override;
    void OnRemove() override;
    void OnDeactivate() override;

private:
    void DropFocus();
    void Refresh();
    void Run(const std::vector<TextListener>& listeners, const char* context);

    UiRect* rect = nullptr;
    std::string text;
    Ref<Node> textLabel;
    Ref<Node> placeholder;
    std::vector<TextListener> textChanged;
    std::vector<TextListener> editEnded;
    std::vector<TextListener> returned;
    int maxLength = 0;
    bool interactable = true;
    bool focused = false;
    bool pressed = false;
};

} // namespace platform
