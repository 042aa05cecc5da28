#pragma once

// LocalHost's sandbox payment sheet, shown in a window while a payment runs: the product, its
// price and how the sandbox answers (--host-pay). The host's threads never touch the scene; they
// post to the sheet, which shows what was posted on the main thread and hides itself again.

#include <memory>
#include <mutex>
#include <optional>
#include <string>

#include "platform/engine/Component.h"

namespace platform {
class Engine;
class Node;
class UiLabel;
} // namespace platform

namespace tarvo {

class SandboxPaymentSheet final : public platform::Component {
public:
    static constexpr int Order = 32766;
    // How long the sheet stays up; the payment settles when it goes.
    static constexpr double ShowSeconds = 1.2;

    // The sheet of this engine, made on first use and kept across scene loads.
    static SandboxPaymentSheet& For(platform::Engine& engine);

    // What the host's threads post to; it outlives the sheet, so a late post goes nowhere.
    class Mailbox {
    public:
        void Post(std::string product, std::string price, std::string outcome);

    private:
        friend class SandboxPaymentSheet;
        struct Sheet {
            std::string product;
            std::string price;
            std::string outcome;
        };
        std::mutex lock;
        std::optional<Sheet> posted;
    };

    [[nodiscard]] const std::shared_ptr<Mailbox>& Posts() const noexcept { return mailbox; }
    [[nodiscard]] bool Visible() const;

protected:
    void OnCreate() override;
    void Tick(float dt) override;

private:
    std::shared_ptr<Mailbox> mailbox = std::make_shared<Mailbox>();
    platform::Node* panel = nullptr;
    platform::UiLabel* productText = nullptr;
    platform::UiLabel* outcomeText = nullptr;
    double hideAt = 0;
};

} // namespace tarvo
