// The modal dialog: one card at a time over a dimmed screen, dismissed by "OK".

#include <utility>

#include "platform/engine/Node.h"
#include "platform/engine/ui/UiButton.h"
#include "platform/engine/ui/UiLabel.h"
#include "platform/engine/ui/UiRect.h"
#include "services/ui/UiFactory.h"
#include "ui/feedback/GameFeedback.h"

namespace tarvo {

using TarvoIntegration::UiFactory;

void GameFeedback::CloseDialog()
{
    if (platform::Node* shown = modal.Get()) {
        // Hidden at once; the node itself goes at the end of the frame.
        shown->SetActive(false);
        shown->Remove();
    }
    modal.Reset();
}

void GameFeedback::ShowDialog(std::string_view title, std::string_view message, std::function<void()> closed)
{
    if (Observing().dialog) {
        Observing().dialog(title, message);
    }
    // The newest dialog wins; the one it replaces never reports a close.
    CloseDialog();

    platform::UiRect& dim = UiFactory::Panel(GetNode(), {.name = "Modal", .color = {0, 0, 0, 0.65f}});
    UiFactory::Stretch(dim, 0);
    platform::Node& dialog = dim.GetNode();
    modal = &dialog;

    platform::UiRect& card = UiFactory::Panel(dialog, {.name = "Card", .color = {0.96f, 0.96f, 1, 1}});
    UiFactory::Place(card, {.xMin = 0.12f, .yMin = 0.32f, .xMax = 0.88f, .yMax = 0.68f});
    platform::UiLabel& heading = UiFactory::Label(card.GetNode(),
        {.name = "Title", .text = std::string(title), .size = 30, .color = {0.15f, 0.18f, 0.3f, 1}});
    UiFactory::Place(heading.Rect(), {.xMin = 0.05f, .yMin = 0.73f, .xMax = 0.95f, .yMax = 0.96f});
    platform::UiLabel& text = UiFactory::Label(card.GetNode(),
        {.name = "Message", .text = std::string(message), .size = 25, .color = {0.2f, 0.23f, 0.3f, 1}});
    UiFactory::Place(text.Rect(), {.xMin = 0.08f, .yMin = 0.25f, .xMax = 0.92f, .yMax = 0.73f});

    const platform::Ref<GameFeedback> self(this);
    const platform::Ref<platform::Node> thisDialog(&dialog);
    auto ok = [self, thisDialog, callback = std::move(closed)] {
        GameFeedback* presenter = self.Get();
        // Only the dialog on screen answers; a tap that reaches one being replaced does nothing.
        if (presenter == nullptr || !thisDialog || presenter->modal != thisDialog) {
            return;
        }
        presenter->CloseDialog();
        if (callback) {
            callback();
        }
    };
    platform::UiButton& button
        = UiFactory::Button(card.GetNode(), {.name = "OK", .caption = "OK", .clicked = std::move(ok)});
    UiFactory::Place(*platform::UiRect::Nearest(button.GetNode()),
        {.xMin = 0.25f, .yMin = 0.06f, .xMax = 0.75f, .yMax = 0.23f});
}

} // namespace tarvo
