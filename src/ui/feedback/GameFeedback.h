#pragma once

// The one presenter of player-facing messages: toasts (a short text or a coin-gain count in a
// rounded dark box that fades in, stays and fades out without blocking input) and one modal
// dialog with a title, a message and "OK". Toasts wait in a priority queue, identical toasts
// close together merge, and every toast belongs to the account epoch it was raised in, so nothing
// raised for a previous account is ever shown. It draws on its own overlay canvas above every
// other screen, keeps toasts inside the safe area, and creates itself on first use.
//
// All timing is on the unscaled real-time clock, so toasts keep fading while the game is paused.
// Main thread only; callers on other threads go through the main-thread dispatcher.

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <glm/vec2.hpp>

#include "platform/engine/Component.h"
#include "platform/engine/Ref.h"
#include "ui/feedback/ToastOptions.h"

namespace platform {
class Engine;
class Node;
class OpacityGroup;
class UiLabel;
class UiRect;
} // namespace platform

namespace tarvo {

class RoundedToastGraphic;

class GameFeedback final : public platform::Component {
public:
    // One toast waiting or on screen.
    struct QueuedToast {
        // None for a coin-gain toast.
        std::optional<std::string> Message;
        std::int64_t Coins = 0;
        std::int32_t Epoch = 0;
        // Unscaled real time of the last raise or merge.
        double TouchedAt = 0;
        ToastOptions Options;

        [[nodiscard]] std::string Key() const;
        // "coin +N" for a coin gain, else the message.
        [[nodiscard]] std::string Display() const;
    };

    static constexpr std::size_t QueueLimit = 32;
    static constexpr int CanvasOrder = 32760;
    static constexpr int ToastOrder = 32766;

    // The engine the presenter lives in, set by the game at start-up; it must be forgotten
    // (null) before that engine goes. Also routes the profile facade's toasts here.
    static void Install(platform::Engine* engine);

    // The live presenter, created when there is none; null without an installed engine.
    [[nodiscard]] static GameFeedback* Instance();
    // The live presenter without creating one.
    [[nodiscard]] static GameFeedback* Existing() noexcept;

    static void Show(std::string_view message, const ToastOptions& options);
    static void Show(std::string_view message, float duration);
    static void Enqueue(std::string_view message);
    static void CoinGain(std::int64_t amount);
    static void EnqueueCoinGain(std::int64_t amount);
    static void ClearByKey(std::string_view key);
    static void HideAll();
    static void Dialog(std::string_view title, std::string_view message, std::function<void()> closed);

    // Told of every toast raised (before it merges with another) and every dialog shown; the
    // scripted runs print them. Either member may be empty.
    struct Observer {
        std::function<void(const QueuedToast& toast)> toast;
        std::function<void(std::string_view title, std::string_view message)> dialog;
    };
    static void SetObserver(Observer observer);

    // Replaces any dialog shown (without running its callback); closed runs once on "OK".
    void ShowDialog(std::string_view title, std::string_view message, std::function<void()> closed);

    // What is on screen, for the screens that wait on it and for tests.
    [[nodiscard]] const QueuedToast* Active() const noexcept { return active ? &*active : nullptr; }
    [[nodiscard]] const std::vector<QueuedToast>& Waiting() const noexcept { return queue; }
    [[nodiscard]] platform::UiRect* SafeRoot() const noexcept { return safeRoot.Get(); }
    [[nodiscard]] platform::UiRect* ToastBox() const noexcept { return toastBox.Get(); }
    [[nodiscard]] platform::UiLabel* ToastLabel() const noexcept { return toast.Get(); }
    [[nodiscard]] float ToastOpacity() const;
    [[nodiscard]] platform::Node* Modal() const noexcept { return modal.Get(); }

protected:
    void OnCreate() override;
    void Tick(float dt) override;
    void OnRemove() override;

private:
    void Add(std::optional<std::string> message, std::int64_t coins, const ToastOptions& options);
    void Begin(QueuedToast item);
    void StopToast();
    void NextToast();
    void Step();
    void TickToast();
    void LayoutToast();
    void BuildToast();
    void FollowSafeArea();
    void CloseDialog();
    [[nodiscard]] double Now() const;
    static void AddText(std::string_view message, const ToastOptions& options);
    static Observer& Observing();

    platform::Ref<platform::UiRect> safeRoot;
    platform::Ref<platform::Node> modal;
    platform::Ref<platform::UiLabel> toast;
    platform::Ref<platform::UiRect> toastBox;
    platform::Ref<platform::OpacityGroup> toastGroup;
    platform::Ref<RoundedToastGraphic> toastGraphic;
    std::vector<QueuedToast> queue;
    std::optional<QueuedToast> active;
    double startedAt = 0;
    bool dirty = false;
    glm::vec2 previousArea{0.0f};
};

} // namespace tarvo
