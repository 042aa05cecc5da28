#pragma once

// The settings screen, opened from home: the music, sound and haptics switches, the version, the
// links to the store page, the terms, the privacy policy and support, and the sign-out, restore
// purchases and quit buttons. The links come from the host configuration when the session starts;
// a link opens only when it is an https address with a host or a mailto address with a recipient,
// otherwise the player is told that it is unavailable.

#include "ui/store/StoreCalls.h"
#include "ui/views/BaseView.h"

#include "platform/engine/Ref.h"

#include <string>
#include <string_view>

namespace platform {
class Node;
class UiLabel;
} // namespace platform

namespace tarvo {

class SettingView final : public BaseView {
public:
    static constexpr std::string_view LinkUnavailable = "This link is currently unavailable.";
    static constexpr std::string_view RestoreNote = StoreCalls::RestoreNote;
    static constexpr float RestoreNoteSeconds = StoreCalls::RestoreSeconds;

    // The four links, for every settings view of the process (the session sets them once it has
    // read its configuration).
    struct Links {
        std::string androidGameUrl;
        std::string termUrl;
        std::string privacyUrl;
        std::string contactUrl;
    };
    static void SetLinks(Links links);
    [[nodiscard]] static const Links& CurrentLinks();

    // Builds the view under parent, hidden.
    static SettingView& Create(platform::Node& parent);

    platform::Ref<platform::Node> musicOn;
    platform::Ref<platform::Node> musicOff;
    platform::Ref<platform::Node> soundOn;
    platform::Ref<platform::Node> soundOff;
    platform::Ref<platform::Node> vibrationOn;
    platform::Ref<platform::Node> vibrationOff;
    // Content only: the phone build for the other store; never read.
    std::string iosGameUrl;
    // Optional.
    platform::Ref<platform::UiLabel> versionTxt;

    void ShowView() override;
    using BaseView::ShowView;
    void InitView() override;
    void HideView() override;
    void ToggleSound();
    void ToggleMusic();
    void ToggleHaptic();
    void ContactUs();
    void Rate();
    void Term();
    void Policy();
    // Opens value when it is a safe address; otherwise tells the player the link is unavailable.
    static void OpenLink(std::string_view value);
    void Logout();
    void Restore();
    void QuitGame();

protected:
    void OnStart() override { }
    void Tick(float /*dt*/) override { }
};

} // namespace tarvo
