#pragma once

// LocalHost's own screens, above the game's gate: today the terms screen ("Accept", "Decline").
// The host's threads never touch the scene: they post to a mailbox that this component reads on
// the main thread each frame. With an answer given ahead (--terms) it taps that button the way a
// player would, through the engine's input.

#include "platform/engine/Component.h"

#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

namespace platform {
class InputSimulator;
class Node;
class UiButton;
class UiLabel;
} // namespace platform

namespace tarvo {

// Commands from the host's threads to its screens.
class HostMailbox {
public:
    struct Command {
        // The account whose terms to show; none hides the terms screen.
        std::optional<std::string> showTermsFor;
    };
    void Post(Command command);
    [[nodiscard]] std::vector<Command> Take();

private:
    std::mutex lock;
    std::vector<Command> commands;
};

class LocalHostScreens final : public platform::Component {
public:
    static constexpr const char* NodeName = "LocalHostScreens";

    struct Setup {
        std::shared_ptr<HostMailbox> mailbox;
        // The player's answer.
        std::function<void(bool accepted)> answer;
        // An answer given ahead, tapped once the screen is up.
        std::optional<bool> autoAnswer;
        int order = 32766;
    };
    explicit LocalHostScreens(Setup setup);
    ~LocalHostScreens() override;

    [[nodiscard]] bool TermsVisible() const;
    [[nodiscard]] platform::UiButton* AcceptButton() const noexcept { return accept; }
    [[nodiscard]] platform::UiButton* DeclineButton() const noexcept { return decline; }

protected:
    void OnCreate() override;
    void Tick(float dt) override;

private:
    void BuildTerms();

    Setup setup;
    platform::Node* terms = nullptr;
    platform::UiLabel* message = nullptr;
    platform::UiButton* accept = nullptr;
    platform::UiButton* decline = nullptr;
    std::unique_ptr<platform::InputSimulator> input;
    int framesShown = 0;
    int tapStep = 0;
};

} // namespace tarvo
