/*
 * Builds the gift-code panel and runs one request at a time through it. ShowView fetches the
 * coordinator, Submit hands it the typed text with a callback, and Done applies the answer only if
 * the page number and the account epoch still match those noted at the asking. The page number
 * moves on at each opening from hidden, at each hide and on removal, so late answers drop out by
 * themselves. SetServices has to come before ShowView, or Submit finds no coordinator and only
 * shows a toast. While the view is shown, Tick redoes layout and control states on each frame.
 */
#include "ui/giftcode/GiftCodeView.h"

#include <utility>

#include "platform/engine/Engine.h"
#include "platform/engine/Node.h"
#include "platform/engine/ui/OpacityGroup.h"
#include "platform/engine/ui/UiButton.h"
#include "platform/engine/ui/UiImage.h"
#include "platform/engine/ui/UiLabel.h"
#include "platform/engine/ui/UiRect.h"
#include "platform/engine/ui/UiSystem.h"
#include "platform/engine/ui/UiTextField.h"
#include "profile/PlayerData.h"
#include "services/RedeemCoordinator.h"
#include "session/RoundedBox.h"
#include "session/Theme.h"

namespace tarvo {

namespace {

using TarvoIntegration::PlayerData;
using TarvoIntegration::RedeemCoordinator;

// One set of services for all views, built on first use. Until SetServices runs its three
// functions are empty, and calling an empty std::function throws, so ShowView and Toast test each
// one first.
GiftCodeView::Services& Installed()
{
    static GiftCodeView::Services services;
    return services;
}

constexpr std::string_view kRestartToRedeem = "Please restart the game to redeem a gift code.";

} // namespace

void GiftCodeView::SetServices(Services services)
{
    Installed() = std::move(services);
}

GiftCodeView& GiftCodeView::Create(platform::Engine& /*engine*/, platform::Node& parent)
{
    platform::UiRect& root = Theme::Fill(parent, {.name = "GiftCodeView"});
    platform::OpacityGroup& group = root.GetNode().AddComponent<platform::OpacityGroup>();
    auto& view = root.GetNode().AddComponent<GiftCodeView>();
    view.canvasGroup = group;
    // The listeners below keep this handle instead of a plain reference and test it before use, so
    // a tap or a Return key that comes after the view is gone does nothing.
    platform::Ref<GiftCodeView> self(view);

    platform::UiRect& backdrop = Theme::Fill(root.GetNode(), {.name = "Block"});
    backdrop.GetNode().AddComponent<platform::UiImage>().SetColor(Theme::Backdrop);
    view.block = backdrop;
    platform::UiRect& safe = Theme::Fill(root.GetNode(), {.name = "Layout"});
    view.layout = safe;
    platform::UiRect& panel = Theme::Rect(safe.GetNode(), {.name = "Content", .size = {DesignWidth, 440.0f}});
    view.content = panel;
    platform::Node& card = Theme::Panel(panel.GetNode(),
        {.name = "Card", .size = {DesignWidth, 440.0f}, .color = Theme::Card, .catchesTaps = true})
                               .GetNode();
    Theme::Label(card,
        {.name = "Title",
            .pos = {0, 160},
            .size = {520, 70},
            .text = "Gift code",
            .fontSize = Theme::HeadingSize,
            .color = Theme::TextDark});
    Theme::Label(card,
        {.name = "Hint",
            .pos = {0, 95},
            .size = {560, 50},
            .text = "Type a code to claim its reward",
            .fontSize = Theme::SmallSize,
            .color = Theme::TextDark,
            .face = platform::FontFace::Regular});

    platform::Node& box = Theme::Panel(card,
        {.name = "Input",
            .pos = {0, 10},
            .size = {540, 90},
            .color = Theme::TextLight,
            .catchesTaps = true,
            .radius = 14.0f})
                              .GetNode();
    platform::UiLabel& typed = Theme::Label(box,
        {.name = "Text",
            .size = {500, 70},
            .text = "",
            .fontSize = Theme::HeadingSize,
            .color = Theme::TextDark});
    platform::UiLabel& placeholder = Theme::Label(box,
        {.name = "Placeholder",
            .size = {500, 70},
            .text = "Enter gift code",
            .fontSize = Theme::BodySize,
            .color = Theme::ButtonQuiet,
            .face = platform::FontFace::Regular});
    auto& field = box.AddComponent<platform::UiTextField>();
    field.SetTextLabel(&typed);
    field.SetPlaceholder(&placeholder);
    field.SetMaxLength(256);
    // Return does not pass through the claim button and so ignores its disabled state. That is why
    // Submit makes its own checks for a shown view, ready player data and a coordinator.
    field.AddReturnListener([self](const std::string&) {
        if (self) {
            self->Submit();
        }
    });
    view.input = field;

    view.claim = &Theme::Button(card,
        {.name = "Claim",
            .pos = {0, -120},
            .size = {320, 100},
            .color = Theme::ButtonColor,
            .caption = "CLAIM",
            .fontSize = Theme::HeadingSize,
            .clicked = [self] {
                if (self) {
                    self->Submit();
                }
            }});
    view.close = &Theme::Button(card,
        {.name = "Close",
            .anchor = Theme::TopRight,
            .pos = {-50, -50},
            .size = {72, 72},
            .color = Theme::ButtonAlt,
            .caption = "X",
            .fontSize = Theme::HeadingSize,
            .clicked = [self] {
                if (self) {
                    self->HideView();
                }
            }});
    // The same four settings HideView leaves behind; ShowView reverses each of them.
    group.SetOpacity(0.0f);
    group.SetInteractable(false);
    group.SetBlocksTaps(false);
    root.GetNode().SetActive(false);
    return view;
}

// Drops the message silently when no toast function is installed.
void GiftCodeView::Toast(std::string_view message) const
{
    if (Installed().toast) {
        Installed().toast(message);
    }
}

// Does nothing until the player data is ready. Calling it on an open view is allowed: it fetches
// the coordinator again and refreshes the controls, but keeps the page number and the remembered
// focus.
void GiftCodeView::ShowView()
{
    if (!PlayerData::IsReady()) {
        return;
    }
    platform::UiSystem* system = platform::UiSystem::For(GetEngine());
    // Only an opening from hidden counts as new. A repeated call must not move the page on, or the
    // answer to a running request would be ignored, nor record the focus again, which by then may
    // be this view's own field. Example: the first opening makes the page 1, hiding makes it 2 and
    // the next opening 3, so an answer asked on page 1 no longer matches.
    if (!shown) {
        ++page;
        previousFocus = system == nullptr ? nullptr : system->Focused();
    }
    shown = true;
    isShow = true;
    platform::Node& own = GetNode();
    own.SetActive(true);
    // Becomes the last of its siblings: with four children under the parent, index 3.
    if (platform::Node* parent = own.Parent()) {
        own.GetTransform().SetSiblingIndex(parent->ChildCount() - 1);
    }
    if (platform::OpacityGroup* group = Group()) {
        group->SetOpacity(1.0f);
        group->SetInteractable(true);
        group->SetBlocksTaps(true);
    }
    // Has to be set before UpdateControls and the focus test below, as both read it. It is null
    // when no getter is installed or the getter returns null; claim is then disabled while close
    // still works.
    service = Installed().redeem ? Installed().redeem() : nullptr;
    Layout();
    UpdateControls();
    // This only informs the player: the view stays open and the controls keep the state they were
    // just given.
    if (Installed().trusted && !Installed().trusted()) {
        Toast(kRestartToRedeem);
    }
    // The coordinator can already be busy when the view opens. UpdateControls has then made the
    // field non-interactable, so it is not given the focus.
    if ((service == nullptr || !service->BlocksClose()) && input) {
        input->Focus();
    }
}

// Refuses while the coordinator blocks closing. The close button and Escape both come through
// here, so neither can leave a locked view.
void GiftCodeView::HideView()
{
    if (service != nullptr && service->BlocksClose()) {
        return;
    }
    shown = false;
    isShow = false;
    // Retires any answer still to come, even if the view is opened again before it arrives.
    ++page;
    if (input) {
        input->EndEditing();
    }
    if (platform::OpacityGroup* group = Group()) {
        group->SetOpacity(0.0f);
        group->SetInteractable(false);
        group->SetBlocksTaps(false);
    }
    // Gives the focus back to the field that had it before the opening, after this view's own
    // field has stopped editing. The handle is then cleared so that the next opening records
    // afresh.
    if (platform::UiSystem* system = platform::UiSystem::For(GetEngine())) {
        system->SetFocus(previousFocus.Get());
    }
    previousFocus = nullptr;
    GetNode().SetActive(false);
}

// Sends the field's text to the coordinator. The outcome arrives later through Done; here only the
// controls are brought in line with the request.
void GiftCodeView::Submit()
{
    if (!shown || !PlayerData::IsReady()) {
        return;
    }
    if (service == nullptr) {
        Toast(RedeemCoordinator::NotReady);
        return;
    }
    // Both values are copied now and compared with the current ones in Done. Reading them inside
    // the callback would compare them with themselves and let every answer through.
    const std::int64_t askedPage = page;
    const std::int32_t askedEpoch = PlayerData::Epoch();
    platform::Ref<GiftCodeView> self(*this);
    const std::string text = input ? input->Text() : std::string();
    const bool inFlight = service->Begin(text, [self, askedPage, askedEpoch](bool success) {
        if (self) {
            self->Done(askedPage, askedEpoch, success);
        }
    });
    // Editing ends only when Begin reports a request in flight and the coordinator locks the view.
    // If Begin returns false the field is left in editing, so the player can correct the text.
    if (inFlight && service->BlocksClose() && input) {
        input->EndEditing();
    }
    UpdateControls();
}

void GiftCodeView::Done(std::int64_t askedPage, std::int32_t askedEpoch, bool success)
{
    // The answer belongs to this opening of the view and this account only.
    if (!shown || page != askedPage || PlayerData::Epoch() != askedEpoch) {
        return;
    }
    // Comes before Focus below, because the field was locked during the request and has to be
    // interactable again first.
    UpdateControls();
    if (!input) {
        return;
    }
    // A redeemed code is cleared away. After a failure the text stays and the field takes the
    // focus, ready for a correction.
    if (success) {
        input->SetText("");
        input->EndEditing();
    } else {
        input->Focus();
    }
}

// Derives all three states from the coordinator, so it can be called at any time and in any order.
// Field and close button share one lock. Claim also needs ready player data and the coordinator's
// consent to submit, so it can be off while the other two are on.
void GiftCodeView::UpdateControls()
{
    const bool locked = service != nullptr && service->BlocksClose();
    if (input) {
        input->SetInteractable(!locked);
    }
    if (close) {
        close->SetInteractable(!locked);
    }
    if (claim) {
        claim->SetInteractable(PlayerData::IsReady() && service != nullptr && service->CanSubmit());
    }
}

// Fits the layout rectangle to the safe area and scales the panel within it. Anchors are fractions
// of the parent, so the pixel values are divided by the display size.
void GiftCodeView::Layout()
{
    const platform::Display& display = GetEngine().GetDisplay();
    const float width = static_cast<float>(display.Width());
    const float height = static_cast<float>(display.Height());
    // A display without a size would cause a division by zero below; the previous layout is kept
    // instead.
    if (!(width > 0.0f) || !(height > 0.0f) || !layout || !content) {
        return;
    }
    const platform::ScreenRect safe = display.SafeArea();
    // The safe area counts y from the top and the anchors count it from the bottom, hence the 1
    // minus. On a display 2000 high with a safe area at y 100 and height 1800, the anchors run
    // from 1 - 1900/2000 = 0.05 to 1 - 100/2000 = 0.95.
    layout->SetAnchors({safe.x / width, 1.0f - (safe.y + safe.height) / height},
        {(safe.x + safe.width) / width, 1.0f - safe.y / height});
    layout->SetOffsets({0.0f, 0.0f}, {0.0f, 0.0f});
    const platform::UiRect* own = platform::UiRect::Nearest(GetNode());
    const float viewWidth = own == nullptr ? width : own->Size().x;
    // Converts the safe width from pixels to the view's own units, takes 75 % of it and divides by
    // the design width. With a view 1080 units wide and a safe area over the full display width
    // this gives 810 / 660, about 1.23. The same factor on both axes keeps the panel's
    // proportions, so its 440 units of height become 540.
    const float scale = safe.width * viewWidth / width * 0.75f / DesignWidth;
    content->SetLocalScale({scale, scale});
    if (block) {
        block->Stretch(0.0f);
    }
}

// Polls on each frame, so a resized display or a change in the coordinator shows up without any
// notification.
void GiftCodeView::Tick(float /*dt*/)
{
    if (!shown) {
        return;
    }
    Layout();
    UpdateControls();
    if (GetEngine().GetInput().KeyPressedThisFrame(platform::Key::Escape)) {
        HideView();
    }
}

// An answer that arrives after removal then fails the page test in Done.
void GiftCodeView::OnRemove()
{
    ++page;
}

} // namespace tarvo
