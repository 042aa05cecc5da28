/*
 * Shows a terms-of-service screen and passes the player's answer on. Other threads post commands
 * to the mailbox; Tick takes the whole batch, builds the screen at the first command that names an
 * account, and afterwards only switches it on and off. A button click goes to the answer callback
 * and leaves the screen up until a command without an account hides it. With an answer given
 * ahead, Tick presses and releases the matching button through the simulator made in OnCreate, so
 * OnCreate must have run first.
 */
#include "services/host/LocalHostScreens.h"

#include "platform/engine/Engine.h"
#include "platform/engine/Node.h"
#include "platform/engine/input/InputSimulator.h"
#include "platform/engine/ui/UiButton.h"
#include "platform/engine/ui/UiCanvas.h"
#include "platform/engine/ui/UiLabel.h"
#include "platform/engine/ui/UiRect.h"
#include "platform/engine/ui/UiScaler.h"
#include "services/ui/UiFactory.h"

#include <utility>

namespace tarvo {

using TarvoIntegration::UiFactory;

void HostMailbox::Post(Command command)
{
    const std::lock_guard<std::mutex> guard(lock);
    commands.push_back(std::move(command));
}

std::vector<HostMailbox::Command> HostMailbox::Take()
{
    const std::lock_guard<std::mutex> guard(lock);
    // Swapping leaves the shared list empty and holds the lock only briefly, so the caller works
    // through the commands, in the order posted, while other threads go on posting.
    std::vector<Command> taken;
    taken.swap(commands);
    return taken;
}

LocalHostScreens::LocalHostScreens(Setup given)
    : setup(std::move(given))
{
}

LocalHostScreens::~LocalHostScreens() = default;

void LocalHostScreens::OnCreate()
{
    platform::Node& root = GetNode();
    auto& canvas = root.AddComponent<platform::UiCanvas>();
    canvas.SetSortingOrder(setup.order);
    auto& scaler = root.AddComponent<platform::UiScaler>();
    scaler.SetMode(platform::UiScaler::Mode::FollowScreen);
    scaler.SetReferenceSize({720.0f, 1280.0f});
    scaler.SetMatch(0.5f);
    input = std::make_unique<platform::InputSimulator>(GetEngine().GetInput());
}

void LocalHostScreens::BuildTerms()
{
    platform::UiRect& panel
        = UiFactory::Panel(GetNode(), {.name = "Terms", .color = {0.06f, 0.08f, 0.14f, 0.96f}});
    UiFactory::Stretch(panel, 0.0f);
    terms = &panel.GetNode();
    platform::UiRect& card = UiFactory::Panel(*terms, {.name = "Card", .color = {0.96f, 0.96f, 0.98f, 1.0f}});
    UiFactory::Place(card, {.xMin = 0.08f, .yMin = 0.25f, .xMax = 0.92f, .yMax = 0.75f});
    platform::UiLabel& title = UiFactory::Label(card.GetNode(),
        {.name = "Title", .text = "Terms of service", .size = 40, .color = {0.1f, 0.12f, 0.2f, 1}});
    UiFactory::Place(
        platform::UiRect::On(title.GetNode()), {.xMin = 0.05f, .yMin = 0.78f, .xMax = 0.95f, .yMax = 0.95f});
    message = &UiFactory::Label(
        card.GetNode(), {.name = "Message", .size = 26, .color = {0.15f, 0.17f, 0.25f, 1}});
    UiFactory::Place(platform::UiRect::On(message->GetNode()),
        {.xMin = 0.08f, .yMin = 0.3f, .xMax = 0.92f, .yMax = 0.76f});
    accept = &UiFactory::Button(card.GetNode(), {.name = "Accept", .caption = "Accept", .clicked = [this] {
                                                     if (setup.answer) {
                                                         setup.answer(true);
                                                     }
                                                 }});
    UiFactory::Place(platform::UiRect::On(accept->GetNode()),
        {.xMin = 0.54f, .yMin = 0.07f, .xMax = 0.94f, .yMax = 0.22f});
    decline = &UiFactory::Button(card.GetNode(), {.name = "Decline", .caption = "Decline", .clicked = [this] {
                                                      if (setup.answer) {
                                                          setup.answer(false);
                                                      }
                                                  }});
    UiFactory::Place(platform::UiRect::On(decline->GetNode()),
        {.xMin = 0.06f, .yMin = 0.07f, .xMax = 0.46f, .yMax = 0.22f});
}

bool LocalHostScreens::TermsVisible() const
{
    // The screen does not exist until the first show command, so a null terms counts as hidden.
    return terms != nullptr && terms->ActiveSelf();
}

void LocalHostScreens::Tick(float /*dt*/)
{
    // Commands apply in order and the last one wins: a show and a hide taken in one frame leave
    // the screen hidden.
    for (const HostMailbox::Command& command : setup.mailbox->Take()) {
        if (command.showTermsFor) {
            if (terms == nullptr) {
                BuildTerms();
            }
            message->SetText("Welcome, " + *command.showTermsFor
                + ".\n\nTo play, please accept the terms of service and the privacy notice. Your progress is "
                  "kept on this device and in your cloud copy.");
            terms->SetActive(true);
            // Each show starts the count and the tap afresh, so an answer given ahead is given
            // again for the next account.
            framesShown = 0;
            tapStep = 0;
        } else if (terms != nullptr) {
            terms->SetActive(false);
        }
    }
    if (!TermsVisible() || !setup.autoAnswer) {
        return;
    }
    // An answer given ahead is tapped a few frames after the screen appears, once its layout
    // has settled, with a press and a release like a finger.
    ++framesShown;
    // The Tick that shows the screen already counts as frame 1, so the press falls in frame 3 and
    // the release in frame 4.
    if (framesShown < 3) {
        return;
    }
    // The check above asks whether an answer was given at all; the value inside picks the button,
    // so a stored false taps Decline.
    platform::UiButton* button = *setup.autoAnswer ? accept : decline;
    const platform::ScreenRect area = platform::UiRect::On(button->GetNode()).ScreenArea();
    const glm::vec2 at{area.x + area.width * 0.5f, area.y + area.height * 0.5f};
    if (tapStep == 0) {
        input->PointerDown(at);
        tapStep = 1;
    } else if (tapStep == 1) {
        input->PointerUp(at);
        tapStep = 2;
    }
}

} // namespace tarvo
