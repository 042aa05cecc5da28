/*
 * Keeps the text of a one-line entry and passes its edits to listeners. A press and release over
 * the field end in Focus, which registers it with the UiSystem; from then on ReceiveText edits the
 * text and ReceiveKey ends the editing. The focus is kept twice, as the focused flag here and as
 * the system's focused field, so each way out clears both, the flag first. EndEditing tells the
 * listeners, DropFocus stays silent. Changes to the text go through Refresh, which updates the
 * labels, before any listener runs.
 */
#include "platform/engine/ui/UiTextField.h"

#include "platform/engine/Guarded.h"
#include "platform/engine/Node.h"
#include "platform/engine/ui/OpacityGroup.h"
#include "platform/engine/ui/UiLabel.h"
#include "platform/engine/ui/UiRect.h"
#include "platform/engine/ui/UiSystem.h"
#include "platform/engine/ui/UiUtf8.h"

namespace platform {

void UiTextField::OnCreate()
{
    rect = &UiRect::On(GetNode());
    rect->MutableParts().target = this;
}

void UiTextField::OnStart()
{
    // Labels named by a template exist by now.
    Refresh();
}

void UiTextField::OnRemove()
{
    DropFocus();
    // Only a slot that still names this field is cleared; another target set since then stays.
    if (rect != nullptr && rect->Parts().target == this) {
        rect->MutableParts().target = nullptr;
    }
}

void UiTextField::OnDeactivate()
{
    // Forgets a press in progress, so a release that arrives after the field is active again can't
    // focus it.
    pressed = false;
    DropFocus();
}

void UiTextField::DropFocus()
{
    // The screen is closing or going away: its listeners are not told, they may be going too.
    if (!focused) {
        return;
    }
    focused = false;
    if (UiSystem* system = UiSystem::For(GetEngine()); system != nullptr && system->Focused() == this) {
        system->SetFocus(nullptr);
    }
}

void UiTextField::SetText(std::string_view value)
{
    text = maxLength > 0 ? UiUtf8::Prefix(value, static_cast<std::size_t>(maxLength)) : std::string(value);
    Refresh();
}

void UiTextField::SetMaxLength(int value)
{
    maxLength = value > 0 ? value : 0;
    // SetText gets a copy, so its view never points into the string it is assigning to.
    SetText(std::string(text));
}

void UiTextField::SetInteractable(bool value)
{
    interactable = value;
    // Ends through EndEditing, not DropFocus: the field stays on screen, so its end-edit listeners
    // hear of it.
    if (!interactable && focused) {
        EndEditing();
    }
}

bool UiTextField::IsInteractable() const
{
    return interactable && OpacityGroup::InteractableAt(GetNode());
}

void UiTextField::SetTextLabel(UiLabel* label)
{
    SetTextLabelNode(label != nullptr ? &label->GetNode() : nullptr);
}

void UiTextField::SetPlaceholder(UiLabel* label)
{
    SetPlaceholderNode(label != nullptr ? &label->GetNode() : nullptr);
}

void UiTextField::SetTextLabelNode(Node* labelNode)
{
    textLabel = Ref<Node>(labelNode);
    Refresh();
}

void UiTextField::SetPlaceholderNode(Node* hintNode)
{
    placeholder = Ref<Node>(hintNode);
    Refresh();
}

void UiTextField::ClearListeners()
{
    textChanged.clear();
    editEnded.clear();
    returned.clear();
}

void UiTextField::Focus()
{
    if (focused || !IsInteractable() || !IsActive()) {
        return;
    }
    // The system is told first, which ends editing in the previous field before this one counts as
    // focused. With no system installed the flag is still set.
    if (UiSystem* system = UiSystem::For(GetEngine())) {
        system->SetFocus(this);
    }
    focused = true;
}

void UiTextField::EndEditing()
{
    if (!focused) {
        return;
    }
    // Cleared before the system is told, so a call back into EndEditing returns at once and the
    // listeners run a single time.
    focused = false;
    if (UiSystem* system = UiSystem::For(GetEngine()); system != nullptr && system->Focused() == this) {
        system->SetFocus(nullptr);
    }
    Run(editEnded, "Text field end-edit listener failed");
}

void UiTextField::ReceiveText(std::string_view typed)
{
    // Asked again for each input, because an OpacityGroup above can turn interaction off while the
    // field keeps its focus.
    if (!focused || !IsInteractable()) {
        return;
    }
    std::string next = text;
    for (const char32_t codepoint : UiUtf8::Decode(typed)) {
        if (codepoint == U'\b' || codepoint == 0x7F) {
            next = UiUtf8::DropLast(next);
            continue;
        }
        // One line only: line feeds, tabs and other control characters are not part of a name
        // or a gift code.
        if (codepoint < 0x20 || (codepoint >= 0x80 && codepoint < 0xA0)) {
            continue;
        }
        // Letters over the limit are skipped one by one, not the rest of the input, because a
        // later backspace can make room. With "xy", a limit of 3 and "ab", backspace, "c" typed: a
        // fits, b is dropped, the backspace removes a, and the result is "xyc".
        if (maxLength > 0 && UiUtf8::Length(next) >= static_cast<std::size_t>(maxLength)) {
            continue;
        }
        UiUtf8::Append(next, codepoint);
    }
    // Compares the net result: a backspace followed by the same letter changes nothing and runs no
    // listeners.
    if (next == text) {
        return;
    }
    text = std::move(next);
    Refresh();
    Run(textChanged, "Text field change listener failed");
}

void UiTextField::ReceiveKey(Key key)
{
    if (!focused) {
        return;
    }
    if (key == Key::Return) {
        Run(returned, "Text field return listener failed");
    }
    // Runs for whichever key was delivered; Return differs just by its own listeners going first.
    // If one of those already ended the editing, this does nothing.
    EndEditing();
}

void UiTextField::OnPointerPress(glm::vec2 /*screenPoint*/)
{
    pressed = true;
}

void UiTextField::OnPointerRelease(glm::vec2 /*screenPoint*/, bool over)
{
    // A press cancelled by a scroll drag has cleared pressed, so its release doesn't take the
    // focus.
    if (pressed && over) {
        Focus();
    }
    pressed = false;
}

void UiTextField::OnPointerCancel()
{
    pressed = false;
}

void UiTextField::Refresh()
{
    if (Node* labelNode = textLabel.Get()) {
        if (auto* label = labelNode->GetComponent<UiLabel>()) {
            label->SetText(text);
        }
    }
    if (Node* hintNode = placeholder.Get()) {
        // Switches the whole hint node, so anything below it hides along with the label.
        hintNode->SetActive(text.empty());
    }
}

void UiTextField::Run(const std::vector<TextListener>& listeners, const char* context)
{
    // The text as it was when the event happened, even if a listener changes it.
    const std::string value = text;
    // A listener may add or remove listeners; this event goes to the ones there were.
    const std::vector<TextListener> running
        = listeners; // NOLINT(performance-unnecessary-copy-initialization)
    for (const auto& listener : running) {
        if (!listener) {
            continue;
        }
        // A listener that throws a std::exception is logged and the ones after it still run.
        try {
            listener(value);
        } catch (const std::exception& error) {
            LogFailure(context, error);
        }
    }
}

} // namespace platform
