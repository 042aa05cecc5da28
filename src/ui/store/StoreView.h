#pragma once

// The store view: the player's coin, star and lives counters around the store, with buttons for
// free coins, removing ads and restoring purchases. Showing it opens the store panel, where the
// offers are; the view itself does not fade in. Every counter text is optional: one that is not
// there is simply not written.

#include "platform/engine/Ref.h"
#include "ui/views/BaseView.h"

namespace platform {
class Node;
class UiLabel;
} // namespace platform

namespace tarvo {

class StoreLayer;

class StoreView final : public BaseView {
public:
    // Content only; not read.
    platform::Ref<StoreLayer> storelayer;
    platform::Ref<platform::UiLabel> coinTxt;
    platform::Ref<platform::UiLabel> starTxt;
    platform::Ref<platform::UiLabel> heartTxt;
    platform::Ref<platform::UiLabel> heartFullTxt;

    static StoreView& Create(platform::Node& parent);

    void InitView() override;
    // Opens the store panel.
    void ShowView() override;
    using BaseView::ShowView;
    void UpdateCoinTxt();
    void UpdateStarTxt();
    void OnLivesChanged();
    void OnTimeToNextLifeChanged();
    void ClosePopup();
    void FreeCoin();
    void RemoveAds();
    void Restore();

protected:
    void OnStart() override { }
    void Tick(float /*dt*/) override { }
};

} // namespace tarvo
