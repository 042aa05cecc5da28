/*
 * Builds the settings popup and passes each button on to the service that does the work. ShowView
 * opens the view and then runs InitView, which refreshes the version text and the audio switches.
 * The link buttons read the shared links at the moment of the press and go through OpenLink, which
 * queues a message when the address can't be opened. The links live outside the views, so SetLinks
 * may run before or after a view is created.
 */
#include "ui/settings/SettingView.h"

#include "platform/engine/Engine.h"
#include "platform/engine/Node.h"
#include "platform/engine/ui/UiLabel.h"
#include "services/AccountServices.h"
#include "services/RedeemCoordinator.h"
#include "session/AudioManager.h"
#include "session/AudioSwitches.h"
#include "session/RoundedBox.h"
#include "session/Theme.h"
#include "ui/feedback/GameFeedback.h"
#include "ui/views/ViewBuild.h"

#include <utility>

namespace tarvo {

namespace {

SettingView::Links& StoredLinks()
{
    // A function-local static is built on first use, so SetLinks doesn't depend on the order in
    // which other globals are initialised.
    static SettingView::Links links;
    return links;
}

} // namespace

void SettingView::SetLinks(Links links)
{
    StoredLinks() = std::move(links);
}

// The reference leads to the shared object, so a later SetLinks shows through it.
const SettingView::Links& SettingView::CurrentLinks()
{
    return StoredLinks();
}

SettingView& SettingView::Create(platform::Node& parent)
{
    auto& view = MakeView<SettingView>(parent, "SettingView");
    platform::Node& card = PopupCard(view.GetNode(), {600, 1000}, "Settings");
    CloseButton(card, Calls(view, &SettingView::HideView));

    AudioSwitches::BuildFor(view, card, {0, 300});

    // One row per button, with the method it calls. A new row is enough to add a button, as long
    // as its position is free.
    struct Entry {
        const char* name;
        const char* caption;
        void (SettingView::*operation)();
        platform::Color color;
        glm::vec2 pos;
    };
    const Entry entries[] = {
        {"Rate", "Rate us", &SettingView::Rate, Theme::ButtonColor, {-130, 130}},
        {"ContactUs", "Support", &SettingView::ContactUs, Theme::ButtonColor, {130, 130}},
        {"Term", "Terms", &SettingView::Term, Theme::ButtonQuiet, {-130, 20}},
        {"Policy", "Privacy", &SettingView::Policy, Theme::ButtonQuiet, {130, 20}},
        {"Restore", "Restore purchases", &SettingView::Restore, Theme::ButtonAlt, {0, -100}},
        {"Logout", "Sign out", &SettingView::Logout, Theme::ButtonAlt, {0, -210}},
        {"QuitGame", "Quit game", &SettingView::QuitGame, Theme::Badge, {0, -320}},
    };
    for (const Entry& entry : entries) {
        // An x of exactly 0 marks a button alone in its row, which gets the full 420. Paired
        // buttons sit at -130 and 130, 260 apart, so a width of 240 leaves 20 between them.
        const bool wide = entry.pos.x == 0.0f;
        Theme::Button(card,
            {.name = entry.name,
                .pos = entry.pos,
                .size = {wide ? 420.0f : 240.0f, 90.0f},
                .color = entry.color,
                .caption = entry.caption,
                .clicked = Calls(view, entry.operation)});
    }
    view.versionTxt = &Theme::Label(card,
        {.name = "Version",
            .anchor = Theme::Bottom,
            .pos = {0, 50},
            .size = {500, 40},
            .text = "",
            .fontSize = Theme::SmallSize,
            .color = Theme::TextDark,
            .face = platform::FontFace::Regular});
    return view;
}

void SettingView::ShowView()
{
    BaseView::ShowView();
    InitView();
}

void SettingView::InitView()
{
    if (versionTxt) {
        versionTxt->SetText("version " + GetEngine().GetApp().Version());
    }
    AudioSwitches::ShowCurrent(*this);
}

void SettingView::HideView()
{
    BaseView::HideView();
    // The sound is part of HideView itself, so it is heard however the view is closed.
    PlayButtonSound();
}

void SettingView::ToggleSound()
{
    // The "on" node goes first and the "off" node second, here and in the other two toggles.
    AudioSwitches::Flip(AudioSwitches::Kind::Sound, {soundOn, soundOff});
}

void SettingView::ToggleMusic()
{
    AudioSwitches::Flip(AudioSwitches::Kind::Music, {musicOn, musicOff});
}

void SettingView::ToggleHaptic()
{
    AudioSwitches::Flip(AudioSwitches::Kind::Haptic, {vibrationOn, vibrationOff});
}

void SettingView::ContactUs()
{
    AudioManager::ButtonSound();
    OpenLink(CurrentLinks().contactUrl);
}

void SettingView::Rate()
{
    AudioManager::ButtonSound();
    OpenLink(CurrentLinks().androidGameUrl);
}

void SettingView::Term()
{
    AudioManager::ButtonSound();
    OpenLink(CurrentLinks().termUrl);
}

void SettingView::Policy()
{
    AudioManager::ButtonSound();
    OpenLink(CurrentLinks().privacyUrl);
}

void SettingView::OpenLink(std::string_view value)
{
    platform::Engine* engine = platform::Engine::Current();
    // The null test comes first, so GetApp isn't reached without an engine; both failures give the
    // player the same message.
    if (engine == nullptr || !engine->GetApp().OpenAddress(value)) {
        GameFeedback::Enqueue(LinkUnavailable);
    }
}

void SettingView::Logout()
{
    // Logout is a callable that may be unset, and calling an empty one would fail, so the player
    // gets the not-ready message instead.
    if (TarvoIntegration::AccountServices::Logout) {
        TarvoIntegration::AccountServices::Logout();
    } else {
        GameFeedback::Enqueue(TarvoIntegration::RedeemCoordinator::NotReady);
    }
}

void SettingView::Restore()
{
    StoreCalls::Restore();
}

void SettingView::QuitGame()
{
    AudioManager::ButtonSound();
    GetEngine().GetApp().Quit(0);
}

} // namespace tarvo
