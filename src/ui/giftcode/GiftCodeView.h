#pragma once

// The gift-code screen: a text field, a claim button and a close button on a panel over a
// backdrop. It submits the typed code through the session's gift-code coordinator and stays
// open, locked, while that request is in flight. An answer counts only for the opening of the
// view and the account it was asked in.

#include <cstdint>
#include <functional>
#include <memory>
#include <string_view>

#include "platform/engine/Ref.h"
#include "ui/views/BaseView.h"

namespace platform {
class Engine;
class Node;
class UiButton;
class UiRect;
class UiTextField;
} // namespace platform

namespace TarvoIntegration {
class RedeemCoordinator;
}

namespace tarvo {

class GiftCodeView final : public BaseView {
public:
    // The width the panel is designed for; it fills 75 % of the safe area's width.
    static constexpr float DesignWidth = 660.0f;

    // The session's coordinator and whether its results are trusted; installed by the game.
    struct Services {
        std::function<std::shared_ptr<TarvoIntegration::RedeemCoordinator>()> redeem;
        std::function<bool()> trusted;
        std::function<void(std::string_view message)> toast;
    };
    static void SetServices(Services services);

    // Builds the view under parent (hidden).
    static GiftCodeView& Create(platform::Engine& engine, platform::Node& parent);

    platform::Ref<platform::UiTextField> input;
    platform::Ref<platform::UiButton> claim;
    platform::Ref<platform::UiButton> close;
    platform::Ref<platform::UiRect> layout;
    platform::Ref<platform::UiRect> content;
    platform::Ref<platform::UiRect> block;

    void InitView() override { }
    using BaseView::ShowView;
    void ShowView() override;
    void HideView() override;
    void Submit();
    [[nodiscard]] bool Shown() const noexcept { return shown; }
    [[nodiscard]] std::int64_t Page() const noexcept { return page; }
    // The coordinator of this opening of the view, or null.
    [[nodiscard]] const std::shared_ptr<TarvoIntegration::RedeemCoordinator>& Service() const noexcept
    {
        return service;
    }

protected:
    void OnStart() override { }
    void Tick(float dt) override;
    void OnRemove() override;

private:
    void Layout();
    void UpdateControls();
    void Done(std::int64_t askedPage, std::int32_t askedEpoch, bool success);
    void Toast(std::string_view message) const;

    std::shared_ptr<TarvoIntegration::RedeemCoordinator> service;
    std::int64_t page = 0;
    bool shown = false;
    platform::Ref<platform::UiTextField> previousFocus;
};

} // namespace tarvo
