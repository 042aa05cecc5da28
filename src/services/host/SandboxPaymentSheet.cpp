/*
 * Shows a sandbox payment for a short time over the game. OnCreate builds a dimmed panel with a
 * card and leaves it hidden; Post leaves the texts in a mailbox under its lock, and the next Tick
 * takes them, fills the labels and shows the panel. Later Ticks hide it once its time is up.
 */
#include "services/host/SandboxPaymentSheet.h"

#include <utility>

#include "platform/engine/Engine.h"
#include "platform/engine/Node.h"
#include "platform/engine/ui/UiCanvas.h"
#include "platform/engine/ui/UiLabel.h"
#include "platform/engine/ui/UiRect.h"
#include "platform/engine/ui/UiScaler.h"
#include "services/ui/UiFactory.h"

namespace tarvo {

using TarvoIntegration::UiFactory;

SandboxPaymentSheet& SandboxPaymentSheet::For(platform::Engine& engine)
{
    if (SandboxPaymentSheet* existing = engine.FindComponent<SandboxPaymentSheet>(true)) {
        return *existing;
    }
    platform::Node& node = engine.CreateNode("SandboxPaymentSheet");
    // If a scene load removed this node, holders of its mailbox would go on posting with nobody
    // left to read.
    node.SetKeepAcrossLoads(true);
    return node.AddComponent<SandboxPaymentSheet>();
}

void SandboxPaymentSheet::OnCreate()
{
    platform::Node& root = GetNode();
    root.AddComponent<platform::UiCanvas>().SetSortingOrder(Order);
    auto& scaler = root.AddComponent<platform::UiScaler>();
    scaler.SetMode(platform::UiScaler::Mode::FollowScreen);
    scaler.SetReferenceSize({720.0f, 1280.0f});
    scaler.SetMatch(0.5f);
    platform::UiRect& dim = UiFactory::Panel(root, {.name = "Sheet", .color = {0.0f, 0.0f, 0.0f, 0.55f}});
    UiFactory::Stretch(dim, 0.0f);
    // Only this child is switched on and off; the root that carries the component stays active, so
    // Tick can pick up the next post.
    panel = &dim.GetNode();
    platform::UiRect& card = UiFactory::Panel(*panel, {.name = "Card", .color = {0.97f, 0.97f, 0.99f, 1.0f}});
    // Edges are fractions of the parent: at the 720 by 1280 reference size the card is 576 wide
    // and 384 high.
    UiFactory::Place(card, {.xMin = 0.1f, .yMin = 0.0f, .xMax = 0.9f, .yMax = 0.3f});
    platform::UiLabel& title = UiFactory::Label(card.GetNode(),
        {.name = "Title", .text = "Sandbox payment", .size = 36, .color = {0.1f, 0.12f, 0.2f, 1}});
    UiFactory::Place(
        platform::UiRect::On(title.GetNode()), {.xMin = 0.05f, .yMin = 0.7f, .xMax = 0.95f, .yMax = 0.95f});
    productText = &UiFactory::Label(
        card.GetNode(), {.name = "Product", .size = 30, .color = {0.15f, 0.17f, 0.25f, 1}});
    UiFactory::Place(platform::UiRect::On(productText->GetNode()),
        {.xMin = 0.05f, .yMin = 0.4f, .xMax = 0.95f, .yMax = 0.68f});
    outcomeText
        = &UiFactory::Label(card.GetNode(), {.name = "Outcome", .size = 30, .color = {0.1f, 0.45f, 0.2f, 1}});
    UiFactory::Place(platform::UiRect::On(outcomeText->GetNode()),
        {.xMin = 0.05f, .yMin = 0.08f, .xMax = 0.95f, .yMax = 0.36f});
    panel->SetActive(false);
}

void SandboxPaymentSheet::Mailbox::Post(std::string product, std::string price, std::string outcome)
{
    const std::lock_guard<std::mutex> guard(lock);
    // There is one slot, not a queue: a second post before the next Tick replaces the first.
    posted = Sheet{std::move(product), std::move(price), std::move(outcome)};
}

bool SandboxPaymentSheet::Visible() const
{
    return panel != nullptr && panel->ActiveSelf();
}

void SandboxPaymentSheet::Tick(float /*dt*/)
{
    std::optional<Mailbox::Sheet> sheet;
    {
        const std::lock_guard<std::mutex> guard(mailbox->lock);
        sheet = std::move(mailbox->posted);
        // Moving out of an optional leaves it engaged, so without this reset every later Tick
        // would show an emptied sheet again.
        mailbox->posted.reset();
    }
    const double now = GetEngine().GetClock().RealTime();
    if (sheet && panel != nullptr) {
        productText->SetText(sheet->product + "  " + sheet->price);
        outcomeText->SetText(sheet->outcome);
        panel->SetActive(true);
        // A new post restarts the time: shown at 10.0 the sheet is due to hide at 11.2, but
        // another post taken at 10.5 moves that to 11.7.
        hideAt = now + ShowSeconds;
    } else if (Visible() && now >= hideAt) {
        panel->SetActive(false);
    }
}

} // namespace tarvo
