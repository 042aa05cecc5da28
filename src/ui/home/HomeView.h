#pragma once

// The home screen, where the player is between levels: the coin, star and lives counters, the
// slider of pages (store, stamps, home, milestones, ranking) with its tab bar, and buttons to the
// settings, the gift codes and the store, each shown only while that screen exists. The
// developer controls at the end are bound to test buttons only; players never see them.

#include "ui/views/BaseView.h"

#include "profile/ProfileEvent.h"

namespace platform {
class Node;
class UiButton;
class UiLabel;
} // namespace platform

namespace tarvo {

struct HomeContent;
class HomeLayer;
class MilestoneLayer;
class StampLayer;
class SliderView;
class UIManager;

class HomeView final : public BaseView {
public:
    // Builds it over the home canvas with its five pages.
    static HomeView& Create(platform::Node& homeCanvas, UIManager& uiManager, const HomeContent& content);

    platform::Ref<SliderView> sliderView;
    // The slider's pages that other screens talk to.
    platform::Ref<HomeLayer> homeLayer;
    platform::Ref<StampLayer> stampLayer;
    platform::Ref<MilestoneLayer> milestoneLayer;
    platform::Ref<platform::UiLabel> coinTxt;
    platform::Ref<platform::UiLabel> starTxt;
    platform::Ref<platform::UiLabel> heartTxt;
    platform::Ref<platform::UiLabel> heartFullTxt;
    platform::Ref<platform::Node> addHeart;
    platform::Ref<platform::UiButton> settingButton;
    platform::Ref<platform::UiButton> giftCodeButton;
    platform::Ref<platform::UiButton> shopButton;
    platform::Ref<platform::UiButton> signOutButton;
    platform::Ref<platform::Node> storeTab;
    platform::Ref<UIManager> uiManager;

    void InitView() override;
    void ShowView() override;
    using BaseView::ShowView;
    void HideView() override;
    void UpdateCoinTxt();
    void UpdateStarTxt();
    void OnLivesChanged();
    void OnTimeToNextLifeChanged();
    void ShowGiftCode();
    void ShowSetting();
    void ShowShop();

    // Developer controls.
    void OnButtonConsumePressed();
    void OnButtonGiveOnePressed();
    void OnButtonFillPressed();
    void OnButtonInfinitePressed();
    void OnButtonIncreaseMaxPressed();
    void OnButtonResetPressed();

protected:
    void OnStart() override;
    void OnRemove() override;
    void Tick(float /*dt*/) override { }

private:
    // The buttons to screens that exist, side by side; the others hidden.
    void ArrangeButtons();

    TarvoIntegration::ProfileEvent::Subscription livesSubscription = 0;
    TarvoIntegration::ProfileEvent::Subscription timeSubscription = 0;
};

} // namespace tarvo
