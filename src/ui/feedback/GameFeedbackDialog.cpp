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
    // The newest dialog wins; the one it replaces never reports a close.
    CloseDialog();

    platform::UiRect& dim = UiFactory::Panel("Modal", GetNode(), 0, 0, 0, 0.65f);
    UiFactory::Stretch(dim, 0);
    platform::Node& dialog = dim.GetNode();
    modal = &dialog;

    platform::UiRect& card = UiFactory::Panel("Card", dialog, 0.96f, 0.96f, 1, 1);
    UiFactory::Place(card, 0.12f, 0.32f, 0.88f, 0.68f);
    platform::UiLabel& heading = UiFactory::Label("Title", card.GetNode(), title, 30, 0.15f, 0.18f, 0.3f, 1);
    UiFactory::Place(heading.Rect(), 0.05f, 0.73f, 0.95f, 0.96f);
    platform::UiLabel& text = UiFactory::Label("Message", card.GetNode(), message, 25, 0.2f, 0.23f, 0.3f, 1);
    UiFactory::Place(text.Rect(), 0.08f, 0.25f, 0.92f, 0.73f);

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
    platform::UiButton& button = UiFactory::Button("OK", card.GetNode(), "OK", std::move(ok));
    UiFactory::Place(*platform::UiRect::Nearest(button.GetNode()), 0.25f, 0.06f, 0.75f, 0.23f);
}

} // namespace tarvo
